#include "backend/text/display_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace ostrel {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string cleanFilename(std::string_view path) {
  size_t end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && !isSeparator(path[begin - 1])) --begin;
  std::string_view name = path.substr(begin, end - begin);
  if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);

  std::string out(name);
  for (char& c : out)
    if (c == '_' || c == '-') c = ' ';
  size_t a = 0, b = out.size();
  while (a < b && isSpace(out[a])) ++a;
  while (b > a && isSpace(out[b - 1])) --b;
  return out.substr(a, b - a);
}

std::string formatDuration(double seconds) {
  // Out-of-range values (NaN, huge) would be undefined in the conversion.
  int64_t s = 0;
  if (std::isfinite(seconds) && std::fabs(seconds) < 9.2e18) s = int64_t(seconds);
  int64_t h = s / 3600, m = (s % 3600) / 60, r = s % 60;
  char buf[64];
  if (h <= 0)
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", (long long)m, (long long)r);
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", (long long)h, (long long)m,
                  (long long)r);
  return buf;
}

std::string formatBitrate(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int d = text[i] - '0';
    if (v > (std::numeric_limits<int64_t>::max() - d) / 10) { overflow = true; break; }
    v = v * 10 + d;
  }
  if (overflow) v = 0;  // not a number we can show; treat like a missing rate
  if (negative) v = -v;
  char buf[64];
  if (v < 1000000)
    std::snprintf(buf, sizeof buf, "%lld bps", (long long)v);
  else
    std::snprintf(buf, sizeof buf, "%lld kbps", (long long)(v / 1000));
  return buf;
}

}  // namespace ostrel
