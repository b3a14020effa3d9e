// Ogg Vorbis / Opus: the picture lives base64-encoded in a comment. The page
// structure is not interpreted; the comment is found by a raw byte search.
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

ByteView oggPicture(ByteView buf, std::vector<std::byte>& storage) {
  const char* data = reinterpret_cast<const char*>(buf.data());
  std::string_view hay(data, buf.size());
  const size_t at = hay.find(kKey);
  if (at == std::string_view::npos) return {};
  std::string_view value = hay.substr(at + kKey.size());
  value = value.substr(0, std::min(value.find('\0'), kMaxValue));
  if (value.empty()) return {};
  if (!decodeBase64Strict(value, storage) || storage.empty()) return {};
  return flacPictureData(storage);
}

}  // namespace ostrel
