// ID3v2 picture frames: APIC in versions 2.3 and 2.4, PIC in version 2.2.
#include "backend/media/cover_art_parsers.h"

namespace ostrel {
namespace {

// End of the tag: header size + 10, or the buffer's end when the size is
// zero or points past what we hold.
size_t tagEnd(ByteView buf) {
  uint64_t size = synchsafe32(buf.data() + 6);
  uint64_t end = size + 10;
  if (size == 0 || end > buf.size()) return buf.size();
  return size_t(end);
}

// The description of a picture frame starts at `descStart`; returns where
// the picture starts, or body.size() + 1 when the description never ends.
size_t pictureStart(ByteView body, size_t descStart, std::byte encoding) {
  const size_t n = body.size();
  if (descStart > n) return n + 1;
  if (encoding == std::byte{1} || encoding == std::byte{2}) {
    // UTF-16: a pair of zero bytes on a character boundary ends the text.
    for (size_t i = descStart; i + 1 < n; i += 2)
      if (body[i] == std::byte{0} && body[i + 1] == std::byte{0}) return i + 2;
    return n + 1;
  }
  for (size_t i = descStart; i < n; ++i)
    if (body[i] == std::byte{0}) return i + 1;
  return n;
}

ByteView rest(ByteView body, size_t start) {
  if (start >= body.size()) return {};
  return body.subspan(start);
}

}  // namespace

ByteView apicData(ByteView body) {
  if (body.size() < 4) return {};
  size_t mimeEnd = 1;
  while (mimeEnd < body.size() && body[mimeEnd] != std::byte{0}) ++mimeEnd;
  // Skip the terminating zero and the picture-type byte.
  return rest(body, pictureStart(body, mimeEnd + 2, body[0]));
}

ByteView picData(ByteView body) {
  if (body.size() < 6) return {};
  return rest(body, pictureStart(body, 5, body[0]));
}

ByteView id3v22PIC(ByteView buf) {
  if (buf.size() < 10 || !startsWith(buf, "ID3")) return {};
  const size_t end = tagEnd(buf);
  // Header flag 0x40 means a compressed tag in this version, and no
  // compression scheme was ever defined for it: such a tag is unreadable.
  if ((buf[5] & std::byte{0x40}) != std::byte{0}) return {};
  size_t off = 10;
  while (off + 6 <= end) {
    const std::byte* p = buf.data() + off;
    uint64_t next = uint64_t(off) + 6 + be24(p + 3);
    if (startsWith(buf.subspan(off), "PIC") && next <= end)
      return picData(buf.subspan(off + 6, size_t(next) - off - 6));
    off = size_t(next);
  }
  return {};
}

ByteView id3v2APIC(ByteView buf) {
  if (buf.size() < 10 || !startsWith(buf, "ID3")) return {};
  const unsigned version = unsigned(buf[3]);
  if (version == 2) return id3v22PIC(buf);
  if (version != 3 && version != 4) return {};

  const size_t end = tagEnd(buf);
  uint64_t off = 10;
  if ((buf[5] & std::byte{0x40}) != std::byte{0} && end >= 14) {
    // Version 3 counts the extended header without its own size field;
    // version 4 counts all of it, as a synchsafe number.
    off = version == 3 ? 14 + uint64_t(be32(buf.data() + 10))
                       : 10 + uint64_t(synchsafe32(buf.data() + 10));
  }
  while (off + 10 <= end) {
    const std::byte* p = buf.data() + off;
    if (be32(p) == 0) return {};  // padding
    uint64_t size = version == 4 ? synchsafe32(p + 4) : be32(p + 4);
    uint64_t next = off + 10 + size;
    if (startsWith(buf.subspan(size_t(off)), "APIC") && next <= end)
      return apicData(buf.subspan(size_t(off) + 10, size_t(size)));
    off = next;
  }
  return {};
}

}  // namespace ostrel
