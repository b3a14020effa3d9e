#include "app/media_url.h"

#include "backend/util/percent_encode.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ostrel {
namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr std::size_t kTokenBytes = 16;

bool fillFromGetrandom(unsigned char* buf, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = getrandom(buf + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Fallback for kernels without getrandom().
bool fillFromUrandom(unsigned char* buf, std::size_t size) {
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return done == size;
}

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

std::string makeMediaToken() {
  unsigned char bytes[kTokenBytes];
  if (!fillFromGetrandom(bytes, sizeof bytes) && !fillFromUrandom(bytes, sizeof bytes)) {
    return {};
  }
  std::string token;
  token.reserve(kTokenBytes * 2);
  for (unsigned char b : bytes) {
    token.push_back(kLowerHex[b >> 4]);
    token.push_back(kLowerHex[b & 0xF]);
  }
  return token;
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
