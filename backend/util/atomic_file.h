#pragma once
#include <string>
#include <string_view>

namespace ostrel {

// Replaces `path` with `bytes` atomically: a temporary file in the same
// folder is written, flushed and renamed over the target, so a reader or a
// crash never sees a half-written file. Creates the parent folders (0755);
// a new file gets 0644. Returns an empty text on success, else the error.
std::string writeFileAtomic(const std::string& path, std::string_view bytes);

// The streaming form of writeFileAtomic: bytes go to a temporary file in the
// target's folder as they come; commit() flushes it and renames it over the
// target. Destroying the writer without a successful commit removes the
// temporary file and leaves the target as it was. Not thread-safe.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool write(std::string_view bytes);  // false once anything failed
  std::string commit();                // empty on success, else the first error
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string temp_;
  std::string error_;
  int fd_ = -1;
};

// Reads a whole file. Returns false when it cannot be read.
// Removes the temporary files that writers of `path` left behind when the
// process was killed mid-write (`<path>.tmp-XXXXXX`). Only for start-up,
// before anything writes `path`. Returns how many were removed.
int removeStaleTemporaries(const std::string& path);

bool readWholeFile(const std::string& path, std::string& out);

// Keeps an unreadable stored file beside itself as "<path>.bad-<stamp>" so
// that the next save does not destroy the user's data. Returns the new name
// or empty text when nothing was moved.
std::string setAsideBadFile(const std::string& path);

}  // namespace ostrel
