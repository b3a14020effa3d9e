#include "backend/media/lyrics_write.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "backend/media/lyrics.h"
#include "backend/util/atomic_file.h"

namespace ostrel {
namespace {

LyricsWriteResult failed(std::string path, std::string error) {
  return {LyricsWriteStatus::Failed, std::move(path), std::move(error)};
}

}  // namespace

LyricsWriteResult WriteLyricsFile(const std::string& mediaPath, std::string_view content,
                                  std::string_view expected) {
  struct stat st;
  if (stat(mediaPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return failed("", "media file not found: " + mediaPath);
  std::string path = LyricsFilePathFor(mediaPath);

  std::string current;
  if (stat(path.c_str(), &st) == 0) {
    // Never open a FIFO or device that carries the name: it could block.
    if (!S_ISREG(st.st_mode)) return failed(path, "not a regular file: " + path);
    if (!readWholeFile(path, current)) return failed(path, "cannot read " + path);
  } else if (errno != ENOENT) {
    return failed(path, path + ": " + std::strerror(errno));
  }
  if (current != expected) return {LyricsWriteStatus::Changed, path, ""};

  std::string error = writeFileAtomic(path, content);
  if (!error.empty()) return failed(path, error);
  return {LyricsWriteStatus::Written, path, ""};
}

}  // namespace ostrel
