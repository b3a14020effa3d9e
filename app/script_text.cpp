#include "app/script_text.h"

#include <utf8proc.h>

#include <cmath>
#include <cstdio>

namespace ostrel {
namespace {

void appendUnicodeEscape(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", code);
  out += buf;
}

void appendEscapedCodePoint(std::string& out, int32_t cp, std::string_view bytes) {
  switch (cp) {
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (cp < 0x20 || cp == 0x7f || cp == '<' || cp == 0x2028 || cp == 0x2029) {
    appendUnicodeEscape(out, unsigned(cp));
    return;
  }
  out.append(bytes);
}

}  // namespace

std::string quoteScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                              utf8proc_ssize_t(text.size() - i), &cp);
    if (n <= 0) {  // not UTF-8: the page could not hold this byte anyway
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    appendEscapedCodePoint(out, cp, text.substr(i, size_t(n)));
    i += size_t(n);
  }
  out += '"';
  return out;
}

std::string thumbnailReadyScript(std::string_view mediaPath, std::string_view thumbPath) {
  return "window.onThumbnailReady(" + quoteScriptString(mediaPath) + ", " +
         quoteScriptString(thumbPath) + ")";
}

std::string scanCallbackScript(int64_t added, std::string_view error) {
  if (!error.empty())
    return "window.scanLibraryCallback(0, " + quoteScriptString(error) + ")";
  return "window.scanLibraryCallback(" + std::to_string(added) + ", '')";
}

std::string progressScript(double position, double length) {
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const char* form = "window.onNativeProgress(%.6f,%.6f)";
  // Huge values print hundreds of digits; size the text first.
  int n = std::snprintf(nullptr, 0, form, finite(position), finite(length));
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), form, finite(position), finite(length));
  out.resize(size_t(n));
  return out;
}

std::string openFileFromArgsScript(int64_t id, std::string_view path) {
  return "window.openFileFromArgs(" + std::to_string(id) + ", " + quoteScriptString(path) + ")";
}

}  // namespace ostrel
