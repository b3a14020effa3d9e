// ID3v2 picture frames: APIC in versions 2.3 and 2.4, PIC in version 2.2,
// with the unsynchronisation scheme undone and tags that directly follow
// one another searched in turn.
#include "backend/media/cover_art_parsers.h"

namespace ostrel {
namespace {

constexpr std::byte kUnsynchronised{0x80};  // tag header flag, all versions
constexpr std::byte kExtendedHeader{0x40};  // versions 3 and 4 (compression in 2.2)
constexpr std::byte kFooter{0x10};          // version 4
constexpr int kMaxChainedTags = 16;

bool isSet(std::byte flags, std::byte bit) { return (flags & bit) != std::byte{0}; }

// Length of the tag at the start of `buf` as its header states it
// (header, body, and a version 4 footer), or 0 when it does not fit.
size_t statedTagLength(ByteView buf) {
  uint64_t len = 10 + uint64_t(synchsafe32(buf.data() + 6));
  if (buf[3] == std::byte{4} && isSet(buf[5], kFooter)) len += 10;
  return len <= buf.size() ? size_t(len) : 0;
}

// The tag body: after the header up to the tag end, or up to the buffer's
// end when the size is zero or points past what we hold.
ByteView tagBody(ByteView buf) {
  uint64_t size = synchsafe32(buf.data() + 6);
  if (size == 0 || size + 10 > buf.size()) return buf.subspan(10);
  return buf.subspan(10, size_t(size));
}

bool isTagHeader(ByteView buf) { return buf.size() >= 10 && startsWith(buf, "ID3"); }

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

bool isFrameIdChar(std::byte b) {
  const auto c = char(b);
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when a frame may start at `at`: the end of the body, padding (zero
// bytes up to the end), or a frame header with four ID characters. The
// end and the padding count only when the whole tag is in the buffer.
bool frameMayStartAt(ByteView body, uint64_t at, bool complete) {
  if (at > body.size()) return false;
  bool allZero = complete;
  for (size_t i = size_t(at); i < body.size() && allZero; ++i) allZero = body[i] == std::byte{0};
  if (allZero) return true;
  if (at + 10 > body.size()) return false;
  for (int i = 0; i < 4; ++i)
    if (!isFrameIdChar(body[size_t(at) + size_t(i)])) return false;
  return true;
}

// Version 4 sizes are synchsafe, but a well-known encoder writes plain
// ones. A size with a top bit set can only be plain; otherwise the reading
// that lands on something a frame may start with wins, synchsafe first.
// In a tag cut short neither may be provable: the longer reading is taken
// then, so that a frame of doubtful length is skipped, not cut.
uint64_t frameSize(ByteView body, size_t off, unsigned version, bool complete) {
  const std::byte* p = body.data() + off + 4;
  const uint32_t plain = be32(p);
  if (version == 3 || (plain & 0x80808080u) != 0) return plain;
  const uint32_t safe = synchsafe32(p);
  if (safe == plain || frameMayStartAt(body, off + 10 + uint64_t(safe), complete)) return safe;
  if (frameMayStartAt(body, off + 10 + uint64_t(plain), complete)) return plain;
  return complete ? safe : plain;
}

struct FrameFormat {
  bool unreadable = false;  // compressed or encrypted: we do not undo either
  bool unsynchronised = false;
  size_t prefix = 0;        // group byte, data length indicator
};

FrameFormat frameFormat(unsigned version, std::byte tagFlags, std::byte formatFlags) {
  const auto f = unsigned(formatFlags);
  FrameFormat out;
  if (version == 3) {
    out.unreadable = (f & 0xc0) != 0;
    out.prefix = (f & 0x20) ? 1 : 0;
    return out;
  }
  out.unreadable = (f & 0x0c) != 0;
  out.unsynchronised = (f & 0x02) != 0 || isSet(tagFlags, kUnsynchronised);
  out.prefix = ((f & 0x40) ? 1 : 0) + ((f & 0x01) ? 4 : 0);
  return out;
}

// The picture of one APIC frame body, resynchronised into `storage` when
// the frame says so.
ByteView apicFrame(ByteView body, const FrameFormat& format, std::vector<std::byte>& storage) {
  if (format.unreadable || body.size() < format.prefix) return {};
  body = body.subspan(format.prefix);
  if (format.unsynchronised) {
    undoUnsynchronisation(body, storage);
    body = storage;
  }
  return apicData(body);
}

// Frames of a version 3 or 4 tag body.
ByteView apicInFrames(ByteView body, unsigned version, std::byte tagFlags, bool complete,
                      std::vector<std::byte>& storage) {
  uint64_t off = 0;
  if (isSet(tagFlags, kExtendedHeader) && body.size() >= 4) {
    // Version 3 counts the extended header without its own size field;
    // version 4 counts all of it, as a synchsafe number.
    off = version == 3 ? 4 + uint64_t(be32(body.data())) : uint64_t(synchsafe32(body.data()));
  }
  while (off + 10 <= body.size()) {
    const std::byte* p = body.data() + off;
    if (be32(p) == 0) return {};  // padding
    const uint64_t next = off + 10 + frameSize(body, size_t(off), version, complete);
    if (startsWith(body.subspan(size_t(off)), "APIC") && next <= body.size()) {
      const FrameFormat format = frameFormat(version, tagFlags, p[9]);
      ByteView found = apicFrame(body.subspan(size_t(off) + 10, size_t(next - off - 10)), format, storage);
      if (!found.empty()) return found;
    }
    off = next;
  }
  return {};
}

// Frames of a version 2.2 tag body.
ByteView picInFrames(ByteView body) {
  size_t off = 0;
  while (off + 6 <= body.size()) {
    const std::byte* p = body.data() + off;
    uint64_t next = uint64_t(off) + 6 + be24(p + 3);
    if (startsWith(body.subspan(off), "PIC") && next <= body.size())
      return picData(body.subspan(off + 6, size_t(next) - off - 6));
    off = size_t(next);
  }
  return {};
}

// The picture of the one tag at the start of `buf`.
ByteView pictureInTag(ByteView buf, std::vector<std::byte>& storage) {
  const unsigned version = unsigned(buf[3]);
  const std::byte flags = buf[5];
  if (version < 2 || version > 4) return {};
  // Header flag 0x40 means a compressed tag in version 2.2, and no
  // compression scheme was ever defined for it: such a tag is unreadable.
  if (version == 2 && isSet(flags, kExtendedHeader)) return {};
  ByteView body = tagBody(buf);
  // Versions 2.2 and 2.3 unsynchronise the whole tag, frame headers
  // included; version 4 does it frame by frame.
  if (version < 4 && isSet(flags, kUnsynchronised)) {
    undoUnsynchronisation(body, storage);
    body = storage;
  }
  if (version == 2) return picInFrames(body);
  const bool complete = synchsafe32(buf.data() + 6) + uint64_t(10) <= buf.size();
  return apicInFrames(body, version, flags, complete, storage);
}

}  // namespace

void undoUnsynchronisation(ByteView in, std::vector<std::byte>& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    out.push_back(in[i]);
    if (in[i] == std::byte{0xff} && i + 1 < in.size() && in[i + 1] == std::byte{0}) ++i;
  }
}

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

ByteView id3v2APIC(ByteView buf, std::vector<std::byte>& storage) {
  // Some taggers add a new tag in front of an old one instead of replacing
  // it; the picture may sit in any of them.
  for (int i = 0; i < kMaxChainedTags && isTagHeader(buf); ++i) {
    if (ByteView found = pictureInTag(buf, storage); !found.empty()) return found;
    const size_t len = statedTagLength(buf);
    if (len <= 10) return {};
    buf = buf.subspan(len);
  }
  return {};
}

}  // namespace ostrel
