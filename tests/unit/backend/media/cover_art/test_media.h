#pragma once
// Helpers shared by the cover-art and thumbnail tests: a temporary folder,
// whole-file reads and writes, big-endian byte builders and media files
// generated with ffmpeg (tiny: a fraction of a second of a sine tone).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "backend/util/process.h"

namespace ostrel::testing {

inline std::span<const std::byte> view(const std::string& s) {
  return {reinterpret_cast<const std::byte*>(s.data()), s.size()};
}
inline std::string str(std::span<const std::byte> v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string put32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
inline std::string put24(uint32_t v) { return {char(v >> 16), char(v >> 8), char(v)}; }
inline std::string put64(uint64_t v) { return put32(uint32_t(v >> 32)) + put32(uint32_t(v)); }
inline std::string synchsafe(uint32_t v) {
  return {char((v >> 21) & 0x7f), char((v >> 14) & 0x7f), char((v >> 7) & 0x7f), char(v & 0x7f)};
}

// Runs ffmpeg quietly; true when it succeeded.
inline bool ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"ffmpeg", "-v", "error", "-nostdin", "-y"});
  ProcessOptions o;
  o.timeLimit = std::chrono::seconds(120);
  ProcessResult r = runProcess(args, o);
  if (!r.ok()) ADD_FAILURE() << "ffmpeg failed: " << r.error << "\n" << r.output;
  return r.ok();
}

// A w x h JPEG (or PNG, by the path's ending) of a colour test pattern;
// `noisy` adds grain so that it compresses badly (a big file).
inline std::string makePicture(const std::string& path, int w, int h, bool noisy = false) {
  ffmpeg({"-f", "lavfi", "-i",
          "testsrc2=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=1" +
              (noisy ? ",noise=alls=80:allf=t" : ""),
          "-frames:v", "1", path});
  return path;
}

// Audio of `seconds` with `cover` attached as its picture (none when empty).
// `extra` goes before the output path (codec, tag version...).
inline bool makeAudio(const std::string& out, const std::string& cover,
                      std::vector<std::string> extra, double seconds = 0.2) {
  std::vector<std::string> args = {"-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=" + std::to_string(seconds)};
  if (!cover.empty()) {
    args.insert(args.end(), {"-i", cover, "-map", "0:a", "-map", "1:v", "-c:v", "copy",
                             "-disposition:v", "attached_pic"});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(out);
  return ffmpeg(args);
}

// A FLAC picture block body (also the payload of an Ogg picture comment).
inline std::string flacPictureBody(const std::string& mime, const std::string& desc,
                                   const std::string& data) {
  return put32(3) + put32(uint32_t(mime.size())) + mime + put32(uint32_t(desc.size())) + desc +
         put32(64) + put32(48) + put32(24) + put32(0) + put32(uint32_t(data.size())) + data;
}

inline std::string base64(const std::string& in) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 |
                 uint8_t(in[i + 2]);
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
  }
  if (in.size() - i == 1) {
    uint32_t v = uint32_t(uint8_t(in[i])) << 16;
    out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
  } else if (in.size() - i == 2) {
    uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8;
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
  }
  return out;
}

}  // namespace ostrel::testing
