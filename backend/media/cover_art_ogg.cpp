// Ogg Vorbis / Opus: the picture lives base64-encoded in a comment. The
// pages are joined first, then the comment is found by a byte search.
#include "backend/media/cover_art_parsers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ostrel {
namespace {

constexpr std::string_view kKey = "METADATA_BLOCK_PICTURE=";
constexpr size_t kMaxValue = size_t(8) << 20;  // 8 MiB of base64 text

constexpr std::array<int8_t, 256> makeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[uint8_t(alphabet[i])] = int8_t(i);
  return t;
}
constexpr auto kTable = makeTable();

}  // namespace

bool decodeBase64Strict(std::string_view text, std::vector<std::byte>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int have = 0;     // sextets gathered in the current quantum
  int padding = 0;  // "=" seen so far
  for (char ch : text) {
    if (ch == '\r' || ch == '\n') continue;
    if (ch == '=') {
      // Padding only in the last two places of a quantum of which at
      // least two characters were data.
      if (have + padding < 2) return false;
      ++padding;
      if (have + padding > 4) return false;
      continue;
    }
    if (padding > 0) return false;  // data after padding
    int v = kTable[uint8_t(ch)];
    if (v < 0) return false;
    acc = acc << 6 | uint32_t(v);
    if (++have == 4) {
      out.push_back(std::byte(acc >> 16));
      out.push_back(std::byte(acc >> 8));
      out.push_back(std::byte(acc));
      acc = 0;
      have = 0;
    }
  }
  if (padding > 0) {
    if (have + padding != 4) return false;
    if (have == 2) {
      out.push_back(std::byte(acc >> 4));
    } else {  // have == 3
      out.push_back(std::byte(acc >> 10));
      out.push_back(std::byte(acc >> 2));
    }
    return true;
  }
  return have == 0;  // unpadded leftovers are wrong padding
}

namespace {

uint32_t le32(const std::byte* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The payload of the first logical stream's pages, joined: a cover of more
// than a few kilobytes spans several pages, and a page header in the middle
// of the base64 text would make it undecodable. Stops at the first page
// that is not well formed (or not complete in the buffer).
std::vector<std::byte> joinPages(ByteView buf) {
  std::vector<std::byte> out;
  size_t off = 0;
  uint32_t serial = 0;
  bool first = true;
  while (buf.size() - off >= 27 && startsWith(buf.subspan(off), "OggS")) {
    const std::byte* p = buf.data() + off;
    const size_t segments = size_t(p[26]);
    if (buf.size() - off - 27 < segments) break;
    size_t bodyLen = 0;
    for (size_t i = 0; i < segments; ++i) bodyLen += size_t(p[27 + i]);
    const size_t bodyAt = off + 27 + segments;
    if (buf.size() - bodyAt < bodyLen) break;
    const uint32_t pageSerial = le32(p + 14);
    if (first) serial = pageSerial;
    first = false;
    if (pageSerial == serial) out.insert(out.end(), buf.begin() + long(bodyAt), buf.begin() + long(bodyAt + bodyLen));
    off = bodyAt + bodyLen;
  }
  return out;
}

// The comment's value. A Vorbis comment is a 32-bit little-endian length
// followed by "KEY=value" with no terminator, so the length right before
// the key bounds the value exactly (the next comment, or the Vorbis
// framing byte, follows without a zero byte in between). Without a
// plausible length the value runs to the first zero byte or the end.
std::string_view commentValue(std::string_view hay, size_t at) {
  std::string_view value = hay.substr(at + kKey.size());
  if (at >= 4) {
    const uint32_t len = le32(reinterpret_cast<const std::byte*>(hay.data() + at - 4));
    if (len >= kKey.size() && len - kKey.size() <= value.size())
      value = value.substr(0, len - kKey.size());
  }
  return value.substr(0, std::min(value.find('\0'), kMaxValue));
}

}  // namespace

ByteView oggPicture(ByteView buf, std::vector<std::byte>& storage) {
  std::vector<std::byte> joined = joinPages(buf);
  std::string_view hay(reinterpret_cast<const char*>(joined.data()), joined.size());
  size_t at = hay.find(kKey);
  if (at == std::string_view::npos) {  // not Ogg pages after all: search the raw bytes
    hay = std::string_view(reinterpret_cast<const char*>(buf.data()), buf.size());
    at = hay.find(kKey);
  }
  if (at == std::string_view::npos) return {};
  const std::string_view value = commentValue(hay, at);
  if (value.empty()) return {};
  if (!decodeBase64Strict(value, storage) || storage.empty()) return {};
  return flacPictureData(storage);
}

}  // namespace ostrel
