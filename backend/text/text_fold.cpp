#include "backend/text/text_fold.h"

#include <utf8proc.h>

namespace ostrel {
namespace {

constexpr int32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]; returns its length, or 0 when the byte
// does not start a valid sequence.
size_t decode(std::string_view s, size_t i, int32_t& cp) {
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i);
  utf8proc_ssize_t n = utf8proc_iterate(p, utf8proc_ssize_t(s.size() - i), &cp);
  return n > 0 ? size_t(n) : 0;
}

// One representative per simple-case-folding class. Going through upper
// case first puts the odd lower-case forms (final sigma, long s, the Greek
// symbol variants) with their ordinary letters. The dotted and dotless i of
// Turkish have no simple folding partner, so they stay themselves.
int32_t foldKey(int32_t cp) {
  if (cp == 0x130 || cp == 0x131) return cp;
  return utf8proc_tolower(utf8proc_toupper(cp));
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

}  // namespace

void lowerInto(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(asciiLower(char(c)));
      ++i;
      continue;
    }
    int32_t cp;
    size_t n = decode(s, i, cp);
    if (n == 0) {
      out.push_back(char(c));
      ++i;
      continue;
    }
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_tolower(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), size_t(m));
    i += n;
  }
}

std::string lowerText(std::string_view s) {
  std::string out;
  lowerInto(s, out);
  return out;
}

bool foldEquals(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      if (asciiLower(char(ca)) != asciiLower(char(cb))) return false;
      ++i, ++j;
      continue;
    }
    int32_t pa, pb;
    size_t na = decode(a, i, pa), nb = decode(b, j, pb);
    if (na == 0 || nb == 0) {
      // Invalid bytes only ever equal the very same byte.
      if (na != nb || ca != cb) return false;
      ++i, ++j;
      continue;
    }
    // Mixed ASCII / non-ASCII pairs (k and the Kelvin sign) land here too.
    if (foldKey(pa) != foldKey(pb)) return false;
    i += na, j += nb;
  }
  return i == a.size() && j == b.size();
}

int64_t codePointSum(std::string_view s) {
  int64_t sum = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      sum += c;
      ++i;
      continue;
    }
    int32_t cp;
    size_t n = decode(s, i, cp);
    if (n == 0) {
      sum += kReplacement;
      ++i;
    } else {
      sum += cp;
      i += n;
    }
  }
  return sum;
}

}  // namespace ostrel
