// Entries that follow their files when these move on disk.
#include <mutex>
#include <shared_mutex>

#include "backend/library/library.h"

namespace ostrel {

// Moves a single file or a whole folder: from "/a" to "/b" turns "/a/x.mp3" into "/b/x.mp3" but
// leaves "/ab/x.mp3" alone, thanks to the slash in `below`. Returns copies of the changed entries.
std::vector<MediaFile> Library::MoveMediaPaths(const std::string& from, const std::string& to) {
  std::vector<MediaFile> moved;
  if (from.empty() || to.empty() || from == to) return moved;
  const std::string below = from + "/";
  std::unique_lock lk(mu);
  for (size_t position = 0; position < Media.size(); ++position) {
    const std::string_view path = Media[position].filePath();
    std::string target;
    if (path == from)
      target = to;
    else if (path.starts_with(below))
      target = to + std::string(path.substr(from.size()));
    else
      continue;
    if (indexByPath.contains(target)) continue;  // that file has an entry of its own
    // The old key goes before the entry changes; insert is given only a position, so the entry
    // must already hold its new path.
    indexByPath.erase(std::string(path));
    changeEntry(position, [&](MediaFile& m) { m.FilePath = target; });
    indexByPath.insert(position);
    moved.push_back(Media[position].unpack());
  }
  return moved;
}

std::vector<MediaFile> Library::GetMediaByPaths(const std::vector<std::string>& paths) {
  std::vector<MediaFile> out;
  std::shared_lock lk(mu);
  // Results follow the order of `paths`; unknown paths are skipped.
  for (const std::string& p : paths)
    if (auto it = indexByPath.find(p); it) out.push_back(Media[*it].unpack());
  return out;
}

}  // namespace ostrel
