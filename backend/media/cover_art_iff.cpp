// WAV (RIFF) and AIFF (IFF FORM) files keep an ordinary ID3v2 tag in a
// chunk of its own, often after the sound data.
#include "backend/media/cover_art_parsers.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr int kMaxChunks = 10000;  // bounds the walk of a hostile file

inline uint32_t le32(const std::byte* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool is(const std::byte* p, std::string_view fourcc) {
  return startsWith(ByteView(p, 4), fourcc);
}

}  // namespace

ChunkSpan findId3Chunk(uint64_t sourceSize, const ReadAt& read) {
  std::byte h[12];
  if (sourceSize < 12 || read(0, h) < 12) return {};
  bool littleEndian;
  if (is(h, "RIFF") && is(h + 8, "WAVE")) {
    littleEndian = true;
  } else if (is(h, "FORM") && (is(h + 8, "AIFF") || is(h + 8, "AIFC"))) {
    littleEndian = false;
  } else {
    return {};
  }
  uint64_t off = 12;
  for (int i = 0; i < kMaxChunks && off + 8 <= sourceSize; ++i) {
    if (read(off, std::span<std::byte>(h, 8)) < 8) return {};
    const uint64_t size = littleEndian ? le32(h + 4) : be32(h + 4);
    const uint64_t body = off + 8;
    if (is(h, "id3 ") || is(h, "ID3 ")) return {body, std::min(size, sourceSize - body)};
    off = body + size + (size & 1);  // chunks are padded to an even length
  }
  return {};
}

ByteView id3ChunkIn(ByteView buf) {
  const ChunkSpan chunk = findId3Chunk(buf.size(), [buf](uint64_t off, std::span<std::byte> out) {
    if (off >= buf.size()) return size_t(0);
    const size_t n = std::min<uint64_t>(out.size(), buf.size() - off);
    std::copy_n(buf.begin() + ptrdiff_t(off), n, out.begin());
    return n;
  });
  if (chunk.size == 0) return {};
  return buf.subspan(size_t(chunk.offset), size_t(chunk.size));
}

}  // namespace ostrel
