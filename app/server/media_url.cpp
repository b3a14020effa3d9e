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

namespace {

std::string origin(int port) { return "http://127.0.0.1:" + std::to_string(port); }

std::string tokenQuery(std::string_view token) {
  std::string q(kMediaTokenKey);
  q += '=';
  q += escapeQueryComponent(token);
  return q;
}

}  // namespace

MediaUrlParts mediaUrlParts(int port, std::string_view token) {
  return {origin(port) + "/file?path=", "&" + tokenQuery(token)};
}

std::string mediaUrlFor(int port, std::string_view token, std::string_view path) {
  MediaUrlParts parts = mediaUrlParts(port, token);
  return parts.before + escapeQueryComponent(path) + parts.after;
}

std::string libraryUrlFor(int port, std::string_view token) {
  return origin(port) + "/library?" + tokenQuery(token);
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
