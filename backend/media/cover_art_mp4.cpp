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
// QuickTime files may put the item list's meta box straight into moov.
constexpr std::array<std::string_view, 3> kCovrPathNoUdta = {"meta", "ilst", "covr"};

// An ISO meta box is a full box (4 bytes of version and flags before its
// children); a QuickTime one is not. Its first child is told by a box
// header that fits: a full box's version and flags are zero.
ByteView metaChildren(ByteView body) {
  Box first;
  if (body.size() >= 4 && be32(body.data()) != 0 && readBox(body, 0, first)) return body;
  return body.size() >= 4 ? body.subspan(4) : body;
}

// The picture in a covr body: its first child is a data box whose 16-byte
// header (size, type, type indicator, locale) comes first. A data box that
// states a size within the body ends there (a covr may hold several).
ByteView covrPicture(ByteView body) {
  if (body.size() <= 16) return {};
  Box data;
  if (readBox(body, 0, data) && data.headerLen == 8 && data.end > 16) return body.subspan(16, data.end - 16);
  return body.subspan(16);
}

}  // namespace

ByteView walkMP4(ByteView level, std::span<const std::string_view> path) {
  if (path.empty() || level.size() < 8) return {};
  size_t off = 0;
  Box box;
  while (readBox(level, off, box)) {
    if (box.type == path[0]) {
      ByteView body = level.subspan(off + box.headerLen, box.end - off - box.headerLen);
      if (path.size() == 1 && path[0] == "covr") return covrPicture(body);
      if (box.type == "meta") body = metaChildren(body);
      ByteView found = walkMP4(body, path.subspan(1));
      if (!found.empty()) return found;
    }
    off = box.end;
  }
  return {};
}

ByteView mp4CovrInMoovBody(ByteView moovBody) {
  if (ByteView found = walkMP4(moovBody, kCovrPath); !found.empty()) return found;
  return walkMP4(moovBody, kCovrPathNoUdta);
}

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

