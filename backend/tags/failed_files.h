#pragma once
// Files whose tags could not be read (the worker crashed, overran its time
// limit, or the file is not readable media), kept in a small side file in
// the data folder so that they are not tried again on every start. A file
// is tried again once its size or modification time changes.
//
// File layout: a JSON list of {"path": text, "size": bytes, "mtime":
// nanoseconds since the epoch}, replaced atomically on every change.
//
// Thread-safe: one mutex guards the list; the file is written outside it.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ostrel {

struct FileStamp {
  int64_t size = -1;
  int64_t mtime = 0;
  bool operator==(const FileStamp&) const = default;
};

// The file's size and modification time; size -1 when it cannot be read.
FileStamp stampOf(const std::string& path);

class FailedFiles {
 public:
  // Loads `sideFile` (a missing or unreadable file is an empty list).
  explicit FailedFiles(std::string sideFile);

  // Whether `path` failed before and has not changed since.
  bool failedUnchanged(const std::string& path);
  // Records a failure for `path` as it is now and rewrites the side file.
  void markFailed(const std::string& path);
  size_t size();

 private:
  void saveCopy(const std::unordered_map<std::string, FileStamp>& list);

  std::string sideFile_;
  std::mutex mu_;
  std::unordered_map<std::string, FileStamp> failed_;
  std::mutex saveMu_;  // keeps concurrent rewrites in order
};

}  // namespace ostrel
