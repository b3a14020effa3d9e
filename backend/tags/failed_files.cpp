#include "backend/tags/failed_files.h"

#include <simdjson.h>
#include <sys/stat.h>

#include "backend/json/json_read.h"
#include "backend/json/json_writer.h"
#include "backend/util/atomic_file.h"

namespace ostrel {
namespace {

void loadList(const std::string& sideFile, std::unordered_map<std::string, FileStamp>& out) {
  simdjson::padded_string text;
  if (!json::loadPadded(sideFile, text)) return;
  simdjson::dom::parser parser;
  simdjson::dom::array list;
  if (parser.parse(text).get(list) != simdjson::SUCCESS) return;
  for (simdjson::dom::element item : list) {
    std::string path;
    FileStamp stamp;
    if (json::readString(item["path"].value_unsafe(), path) != json::ReadResult::Taken) continue;
    json::readInt64(item["size"].value_unsafe(), stamp.size);
    json::readInt64(item["mtime"].value_unsafe(), stamp.mtime);
    out[path] = stamp;
  }
}

}  // namespace

FileStamp stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

FailedFiles::FailedFiles(std::string sideFile) : sideFile_(std::move(sideFile)) {
  loadList(sideFile_, failed_);
}

bool FailedFiles::failedUnchanged(const std::string& path) {
  std::lock_guard lk(mu_);
  auto it = failed_.find(path);
  return it != failed_.end() && it->second == stampOf(path);
}

size_t FailedFiles::size() {
  std::lock_guard lk(mu_);
  return failed_.size();
}

void FailedFiles::markFailed(const std::string& path) {
  std::lock_guard order(saveMu_);  // a later failure is never written first
  std::unordered_map<std::string, FileStamp> copy;
  {
    std::lock_guard lk(mu_);
    failed_[path] = stampOf(path);
    copy = failed_;
  }
  saveCopy(copy);
}

void FailedFiles::saveCopy(const std::unordered_map<std::string, FileStamp>& list) {
  std::string out;
  JsonWriter w(out);
  w.beginArray();
  for (const auto& [path, stamp] : list)
    w.beginObject().member("path", path).member("size", stamp.size).member("mtime", stamp.mtime).endObject();
  w.endArray();
  writeFileAtomic(sideFile_, out);
}

}  // namespace ostrel
