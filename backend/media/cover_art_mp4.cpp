// MP4 / M4A / MOV: the cover lives in moov/udta/meta/ilst/covr/data.
#include "backend/media/cover_art_parsers.h"

#include <array>
#include <limits>

namespace ostrel {
namespace {

struct Box {
  std::string_view type;
  size_t headerLen = 0;
  size_t end = 0;  // offset just past the box within the level
};

// Reads the box header at `off` of `level`. False stops the walk of the
// level: too short a header, a size below the header length (0 included,
// which means "to the end of the file"), a 64-bit size that does not fit a
// signed 64-bit number, or a box reaching past the bytes we hold.
bool readBox(ByteView level, size_t off, Box& box) {
  if (off > level.size() || level.size() - off < 8) return false;
  const std::byte* p = level.data() + off;
  uint64_t size = be32(p);
  box.type = std::string_view(reinterpret_cast<const char*>(p + 4), 4);
  box.headerLen = 8;
  if (size == 1 && level.size() - off >= 16) {
    size = be64(p + 8);
    box.headerLen = 16;
    if (size > uint64_t(std::numeric_limits<int64_t>::max())) return false;
  }
  if (size < box.headerLen) return false;
  if (size > level.size() - off) return false;
  box.end = off + size_t(size);
  return true;
}

constexpr std::array<std::string_view, 4> kCovrPath = {"udta", "meta", "ilst", "covr"};

}  // namespace

ByteView walkMP4(ByteView level, std::span<const std::string_view> path) {
  if (path.empty() || level.size() < 8) return {};
  size_t off = 0;
  Box box;
  while (readBox(level, off, box)) {
    if (box.type == path[0]) {
      ByteView body = level.subspan(off + box.headerLen, box.end - off - box.headerLen);
      if (path.size() == 1 && path[0] == "covr") {
        // The covr body starts with its data box header (size, type, type
        // indicator, locale); the picture is the rest.
        if (body.size() <= 16) return {};
        return body.subspan(16);
      }
      if (box.type == "meta" && body.size() >= 4) body = body.subspan(4);  // version + flags
      ByteView found = walkMP4(body, path.subspan(1));
      if (!found.empty()) return found;
    }
    off = box.end;
  }
  return {};
}

ByteView mp4CovrInMoovBody(ByteView moovBody) { return walkMP4(moovBody, kCovrPath); }

ByteView mp4Covr(ByteView buf) {
  if (buf.size() < 8) return {};
  size_t off = 0;
  Box box;
  while (readBox(buf, off, box)) {
    if (box.type == "moov")
      return mp4CovrInMoovBody(buf.subspan(off + box.headerLen, box.end - off - box.headerLen));
    off = box.end;
  }
  return {};
}

}  // namespace ostrel

