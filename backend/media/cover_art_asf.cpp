// WMA / ASF: the "WM/Picture" attribute, in the extended content
// description object of the header, or for pictures of 64 KiB and more in
// the metadata (library) object inside the header extension object.
// Numbers in ASF are little-endian.
#include "backend/media/cover_art_parsers.h"

#include <array>
#include <cstring>

namespace ostrel {
namespace {

using Guid = std::array<uint8_t, 16>;

// GUIDs as stored: the first three fields little-endian.
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kExtendedContent = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                   0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr Guid kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kMetadataLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                   0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
constexpr Guid kMetadata = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                            0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};

constexpr size_t kObjectHeader = 24;  // GUID + 64-bit size

uint16_t le16(const std::byte* p) { return uint16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8); }
uint32_t le32(const std::byte* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }
uint64_t le64(const std::byte* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

bool guidIs(ByteView at, const Guid& g) {
  return at.size() >= 16 && std::memcmp(at.data(), g.data(), 16) == 0;
}

// A bounded little reader: every take checks what is left first.
class Reader {
 public:
  explicit Reader(ByteView b) : b_(b) {}
  bool take(size_t n, ByteView& out) {
    if (b_.size() - pos_ < n) return false;
    out = b_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  bool u16(uint64_t& v) { return num(2, v); }
  bool u32(uint64_t& v) { return num(4, v); }
  // Skips a UTF-16 text ended by a zero character.
  bool skipText() {
    for (size_t i = pos_; i + 1 < b_.size(); i += 2) {
      if (b_[i] == std::byte{0} && b_[i + 1] == std::byte{0}) {
        pos_ = i + 2;
        return true;
      }
    }
    return false;
  }

 private:
  bool num(size_t n, uint64_t& v) {
    ByteView s;
    if (!take(n, s)) return false;
    v = n == 2 ? le16(s.data()) : le32(s.data());
    return true;
  }
  ByteView b_;
  size_t pos_ = 0;
};

// An attribute name in UTF-16LE, with or without its zero terminator.
bool nameIsPicture(ByteView name) {
  static constexpr std::string_view kName = "WM/Picture";
  if (name.size() >= 2 && name[name.size() - 1] == std::byte{0} && name[name.size() - 2] == std::byte{0})
    name = name.first(name.size() - 2);
  if (name.size() != kName.size() * 2) return false;
  for (size_t i = 0; i < kName.size(); ++i)
    if (name[2 * i] != std::byte(kName[i]) || name[2 * i + 1] != std::byte{0}) return false;
  return true;
}

// WM/Picture value: picture type (8 bits), data length (32), MIME type and
// description (UTF-16 texts ended by zero), then the data.
ByteView pictureValue(ByteView value) {
  Reader r(value);
  ByteView type, data;
  uint64_t length = 0;
  if (!r.take(1, type) || !r.u32(length) || !r.skipText() || !r.skipText()) return {};
  if (length == 0 || !r.take(size_t(length), data)) return {};
  return data;
}

// Extended content description: count (16), then per attribute name length
// (16), name, value type (16), value length (16), value.
ByteView inExtendedContent(ByteView body) {
  Reader r(body);
  uint64_t count = 0;
  if (!r.u16(count)) return {};
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t nameLen = 0, type = 0, valueLen = 0;
    ByteView name, value;
    if (!r.u16(nameLen) || !r.take(size_t(nameLen), name) || !r.u16(type) || !r.u16(valueLen) ||
        !r.take(size_t(valueLen), value))
      return {};
    if (nameIsPicture(name)) {
      if (ByteView found = pictureValue(value); !found.empty()) return found;
    }
  }
  return {};
}

// Metadata and metadata library objects: count (16), then per record
// language or reserved (16), stream (16), name length (16), data type (16),
// data length (32), name, data.
ByteView inMetadataRecords(ByteView body) {
  Reader r(body);
  uint64_t count = 0;
  if (!r.u16(count)) return {};
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t lang = 0, stream = 0, nameLen = 0, type = 0, dataLen = 0;
    ByteView name, data;
    if (!r.u16(lang) || !r.u16(stream) || !r.u16(nameLen) || !r.u16(type) || !r.u32(dataLen) ||
        !r.take(size_t(nameLen), name) || !r.take(size_t(dataLen), data))
      return {};
    if (nameIsPicture(name)) {
      if (ByteView found = pictureValue(data); !found.empty()) return found;
    }
  }
  return {};
}

ByteView inObjects(ByteView level, int depth);

ByteView inObject(ByteView guid, ByteView body, int depth) {
  if (guidIs(guid, kExtendedContent)) return inExtendedContent(body);
  if (guidIs(guid, kMetadataLibrary) || guidIs(guid, kMetadata)) return inMetadataRecords(body);
  if (guidIs(guid, kHeaderExtension) && depth == 0 && body.size() >= 22) {
    // Reserved GUID and number, then the size of the nested objects.
    const uint64_t dataSize = le32(body.data() + 18);
    if (dataSize > body.size() - 22) return {};
    return inObjects(body.subspan(22, size_t(dataSize)), depth + 1);
  }
  return {};
}

// Walks the objects of one level; a size that does not fit stops the walk.
ByteView inObjects(ByteView level, int depth) {
  size_t off = 0;
  while (level.size() - off >= kObjectHeader) {
    const uint64_t size = le64(level.data() + off + 16);
    if (size < kObjectHeader || size > level.size() - off) return {};
    ByteView body = level.subspan(off + kObjectHeader, size_t(size) - kObjectHeader);
    if (ByteView found = inObject(level.subspan(off, 16), body, depth); !found.empty()) return found;
    off += size_t(size);
  }
  return {};
}

}  // namespace

ByteView asfPicture(ByteView buf) {
  // Header object: GUID, size (64), object count (32), two reserved bytes.
  constexpr size_t kHeaderLen = 30;
  if (buf.size() < kHeaderLen || !guidIs(buf, kHeaderObject)) return {};
  const uint64_t size = le64(buf.data() + 16);
  if (size < kHeaderLen) return {};
  const size_t end = size > buf.size() ? buf.size() : size_t(size);
  return inObjects(buf.subspan(kHeaderLen, end - kHeaderLen), 0);
}

}  // namespace ostrel
