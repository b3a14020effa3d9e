// getThumbnailBase64: a frame of a video, or the embedded picture of any
// other file as it is stored (our tag readers first, else ffmpeg's copy of
// the attached picture into a temporary file), labelled by what the bytes
// really are.
#include "app/thumbnails/thumbnail_data_url.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "backend/util/media_kinds.h"
#include "app/resources/temp_file.h"
#include "backend/media/cover_art.h"
#include "backend/media/ffmpeg_locate.h"
#include "backend/media/image_decode.h"
#include "backend/util/process.h"

namespace ostrel {
namespace {

std::string base64(const std::string& in) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  auto at = [&](size_t k) { return uint32_t(static_cast<unsigned char>(in[k])); };
  for (; i + 2 < in.size(); i += 3) {
    uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
  }
  if (in.size() - i == 1) {
    uint32_t v = at(i) << 16;
    out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
  } else if (in.size() - i == 2) {
    uint32_t v = at(i) << 16 | at(i + 1) << 8;
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
  }
  return out;
}

// Removes the temporary file however the operation ends.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

std::string pictureDataUrl(const std::string& bytes) {
  // The label follows the bytes: a copied cover may be a PNG, and what
  // ffmpeg left may be no picture at all.
  const auto kind = sniffImage({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()});
  const std::string_view mime = imageMimeType(kind);
  if (mime.empty()) return {};
  return "data:" + std::string(mime) + ";base64," + base64(bytes);
}

std::string getThumbnailBase64(const std::string& mediaPath) {
  const bool video = mediaTypeFor(mediaPath).starts_with("video");
  if (!video) {
    // Our own tag readers give the stored picture exactly; ffmpeg's copy
    // loses bytes of unsynchronised ID3 pictures. ffmpeg stays the second
    // source for containers we do not read.
    const std::vector<std::byte> art = ExtractEmbeddedArt(mediaPath);
    if (!art.empty()) return pictureDataUrl(std::string(reinterpret_cast<const char*>(art.data()), art.size()));
  }
  const std::string ffmpeg = findOnPath("ffmpeg");
  if (ffmpeg.empty()) return {};

  TempFile temp{writeTempFile("ostrel-thumb-*.jpg", "")};
  if (temp.path.empty()) return {};

  // "file:" keeps ffmpeg from taking the path for a protocol or an option.
  const std::string input = "file:" + mediaPath;
  std::vector<std::string> argv;
  if (video) {
    argv = {ffmpeg, "-y", "-i", input, "-vframes", "1", "-f", "image2", "-vf",
            "scale=300:300:force_original_aspect_ratio=decrease", temp.path};
  } else {
    argv = {ffmpeg, "-y", "-i", input, "-an", "-vcodec", "copy", "-f", "image2", temp.path};
  }
  // A hung ffmpeg must not hold the caller (the window thread) forever.
  ProcessOptions opts;
  opts.timeLimit = std::chrono::seconds(15);
  opts.mergeStderr = false;
  opts.searchPath = false;
  runProcess(argv, opts);  // the outcome is judged by the file alone

  std::ifstream in(temp.path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return {};
  return pictureDataUrl(bytes);
}

}  // namespace ostrel
