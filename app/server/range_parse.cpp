#include "app/server/range_parse.h"

#include <limits>

namespace ostrel {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A list holds more than one range when, after dropping empty elements
// (HTTP allows "0-1, ,"), two or more are left. Returns the one element of a
// one-element list in `single`.
bool isMultiRange(std::string_view spec, std::string_view& single) {
  int count = 0;
  while (true) {
    std::size_t comma = spec.find(',');
    std::string_view element = trimBlanks(spec.substr(0, comma));
    if (!element.empty()) {
      if (++count > 1) return true;
      single = element;
    }
    if (comma == std::string_view::npos) break;
    spec.remove_prefix(comma + 1);
  }
  if (count == 0) single = {};
  return false;
}

ByteRange span(std::int64_t first, std::int64_t last) {
  return ByteRange{ByteRange::Kind::Span, first, last};
}

ByteRange unsatisfiable() { return ByteRange{ByteRange::Kind::Unsatisfiable, 0, -1}; }

}  // namespace

std::int64_t readLenientInt64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Accumulate as a negative number so that the 64-bit minimum fits.
  std::int64_t value = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    int digit = c - '0';
    if (overflow) continue;  // keep checking the rest for non-digits
    if (value < (kMin + digit) / 10) {
      overflow = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (overflow) return negative ? kMin : kMax;
  if (negative) return value;
  return value == kMin ? kMax : -value;
}

ByteRange parseByteRange(std::string_view header, std::int64_t size) {
  if (header.empty()) return ByteRange{};
  std::string_view spec = header;
  if (spec.size() >= 6 && spec.substr(0, 6) == "bytes=") spec.remove_prefix(6);

  if (spec.find(',') != std::string_view::npos) {
    std::string_view single;
    if (isMultiRange(spec, single)) return ByteRange{};
    spec = single;
  }

  std::size_t dash = spec.find('-');
  std::string_view startText = spec.substr(0, dash);
  std::string_view endText =
      dash == std::string_view::npos ? std::string_view{} : spec.substr(dash + 1);

  if (dash != std::string_view::npos && startText.empty() && !endText.empty()) {
    // Suffix form: the last `count` bytes.
    std::int64_t count = readLenientInt64(endText);
    if (count <= 0 || size <= 0) return unsatisfiable();
    return span(count >= size ? 0 : size - count, size - 1);
  }

  std::int64_t first = startText.empty() ? 0 : readLenientInt64(startText);
  std::int64_t last = endText.empty() ? size - 1 : readLenientInt64(endText);
  if (last > size - 1) last = size - 1;
  if (first > last || first < 0) return unsatisfiable();
  return span(first, last);
}

}  // namespace ostrel
