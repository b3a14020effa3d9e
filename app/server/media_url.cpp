#include "app/server/media_url.h"

#include "backend/util/percent_encode.h"

#include <cstdint>

namespace ostrel {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string escapeQueryComponent(std::string_view text) { return percentEncode(text); }

std::size_t decodeQueryComponentInPlace(char* text, std::size_t size) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < size; ++in) {
    char c = text[in];
    int hi = 0, lo = 0;
    if (c == '%' && in + 2 < size && (hi = hexValue(text[in + 1])) >= 0 &&
        (lo = hexValue(text[in + 2])) >= 0) {
      text[out++] = static_cast<char>(hi * 16 + lo);
      in += 2;
    } else {
      text[out++] = c == '+' ? ' ' : c;
    }
  }
  return out;
}

std::string mediaUrlFor(int port, std::string_view token, std::string_view path) {
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/file?path=";
  url += escapeQueryComponent(path);
  url += '&';
  url += kMediaTokenKey;
  url += '=';
  url += escapeQueryComponent(token);
  return url;
}

bool mediaTokenMatches(std::string_view expected, std::string_view presented) {
  if (expected.empty() || presented.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(expected[i] ^ presented[i]);
  }
  return diff == 0;
}

}  // namespace ostrel
