// ExtractThumbnail and its sources: the picture itself, a video frame from
// ffmpeg, the embedded cover, and the shell hook as the last resort.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "backend/util/regular_file.h"
#include "backend/media/cover_art.h"
#include "backend/media/ffmpeg_locate.h"
#include "backend/media/image_decode.h"
#include "backend/media/image_thumb.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/util/media_kinds.h"
#include "backend/util/process.h"

namespace ostrel {
namespace {

// An image file bigger than this is not read at all; a picture within the
// pixel limit never needs more.
constexpr off_t kMaxImageFileBytes = off_t(256) << 20;
constexpr auto kFrameGrabLimit = std::chrono::seconds(15);
constexpr const char* kTimedOut = "ffmpeg frame extraction timed out";

int64_t fileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return st.st_size;
}

std::string readImageFile(const std::string& path, std::vector<std::byte>& out) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "open " + path + ": " + std::strerror(errno);
  std::string err;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = "not a regular file: " + path;
  } else if (st.st_size > kMaxImageFileBytes) {
    err = "image file too large: " + path;
  } else {
    out.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      ssize_t r = ::read(fd, out.data() + got, out.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += size_t(r);
    }
    out.resize(got);
  }
  ::close(fd);
  return err;
}

}  // namespace

std::string extractImageThumbnail(const std::string& mediaPath, const std::string& thumbPath) {
  std::vector<std::byte> bytes;
  if (std::string err = readImageFile(mediaPath, bytes); !err.empty()) return err;
  // By content, not by name: a PNG saved as ".jpg" is common.
  DecodedImage img;
  if (std::string err = decodeImageSniffed(bytes, img, kThumbSide); !err.empty()) return err;
  return saveThumb(img, thumbPath);
}

std::string writeArtThumbnail(std::span<const std::byte> picture, const std::string& thumbPath) {
  DecodedImage img;
  if (std::string err = decodeImageSniffed(picture, img, kThumbSide); !err.empty()) return err;
  return saveThumb(img, thumbPath);
}

// One run of the frame grabber; `seekTo` empty takes the first frame.
std::string grabFrame(const std::string& ffmpeg, const std::string& mediaPath,
                      const std::string& thumbPath, const std::string& seekTo) {
  char filter[96];
  std::snprintf(filter, sizeof filter, "scale=%d:%d:force_original_aspect_ratio=decrease",
                kThumbSide, kThumbSide);
  // "file:" keeps ffmpeg from reading a library path as a protocol or
  // option ("concat:...", "-..."): the input is always a plain file.
  std::vector<std::string> argv = {ffmpeg, "-y"};
  if (!seekTo.empty()) argv.insert(argv.end(), {"-ss", seekTo});
  argv.insert(argv.end(), {"-i", "file:" + mediaPath, "-vframes", "1", "-vf", filter, "-f",
                           "image2", thumbPath});
  ProcessOptions opts;
  opts.timeLimit = kFrameGrabLimit;
  opts.mergeStderr = false;
  opts.searchPath = false;
  ProcessResult r = runProcess(argv, opts);
  if (r.timedOut) return kTimedOut;
  if (!r.ok()) return r.error;
  if (fileSize(thumbPath) <= 0) return "no frame extracted";
  return {};
}

std::string extractVideoFrame(const std::string& mediaPath, const std::string& thumbPath) {
  std::string ffmpeg;
  if (std::string err = findFFmpeg(ffmpeg); !err.empty()) return err;
  // One second in skips a black first frame; a shorter video has nothing
  // there (ffmpeg still succeeds), so it gets its first frame instead.
  std::string err = grabFrame(ffmpeg, mediaPath, thumbPath, "00:00:01");
  if (err.empty() || err == kTimedOut) return err;
  return grabFrame(ffmpeg, mediaPath, thumbPath, "");
}

std::string ExtractThumbnail(const std::string& mediaPath, const std::string& thumbPath,
                             const ShellThumbnailHook& shell) {
  // ffmpeg and the cover readers would wait on a FIFO or read a device
  // for ever; the desktop's icon for one is no thumbnail either.
  if (std::string problem = regularFileProblem(mediaPath); !problem.empty()) return problem;
  const std::string ext = mediaExtension(mediaPath);
  if (isImageExtension(ext)) return extractImageThumbnail(mediaPath, thumbPath);
  if (isVideoExtension(ext) && extractVideoFrame(mediaPath, thumbPath).empty()) return {};
  // A song's picture is its cover; a video without a frame (sound only, in
  // an .mp4 or .webm) may carry one as well.
  std::vector<std::byte> art = ExtractEmbeddedArt(mediaPath);
  if (!art.empty() && writeArtThumbnail(art, thumbPath).empty()) return {};
  if (shell) {
    std::string err;
    try {
      err = shell(mediaPath, thumbPath);
    } catch (...) {
      err = "shell thumbnail failed";
    }
    if (err.empty()) return {};
  }
  return "no thumbnail extractor available";
}

}  // namespace ostrel
