// Entries that follow their files when these move on disk.
#include <mutex>
#include <shared_mutex>

#include "backend/library/library.h"

namespace ostrel {

std::vector<MediaFile> Library::MoveMediaPaths(const std::string& from, const std::string& to) {
  std::vector<MediaFile> moved;
  if (from.empty() || to.empty() || from == to) return moved;
  const std::string below = from + "/";
  std::unique_lock lk(mu);
  for (MediaFile& m : Media) {
    std::string target;
    if (m.FilePath == from)
      target = to;
    else if (m.FilePath.compare(0, below.size(), below) == 0)
      target = to + m.FilePath.substr(from.size());
    else
      continue;
    if (indexByPath.count(target)) continue;  // that file has an entry of its own
    size_t position = indexByPath.at(m.FilePath);
    indexByPath.erase(m.FilePath);
    m.FilePath = target;
    indexByPath.emplace(target, position);
    moved.push_back(m);
  }
  return moved;
}

std::vector<MediaFile> Library::GetMediaByPaths(const std::vector<std::string>& paths) {
  std::vector<MediaFile> out;
  std::shared_lock lk(mu);
  for (const std::string& p : paths)
    if (auto it = indexByPath.find(p); it != indexByPath.end()) out.push_back(Media[it->second]);
  return out;
}

}  // namespace ostrel
