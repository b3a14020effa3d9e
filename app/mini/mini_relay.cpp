#include "app/mini/mini_relay.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ostrel {

std::string shortestNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // The shortest round-trip digits, in exponent form first to learn the
  // exponent ("8.325e+01").
  auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string text(buf, sci.ptr);
  const auto e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  if (value == 0 || (exponent >= -4 && exponent < 6)) {
    auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, fixed.ptr);
  }
  return text;
}

std::optional<std::string> miniActionScript(std::string_view action, double number) {
  if (action == "toggle") return "togglePlay()";
  if (action == "mute") return "toggleMute()";
  if (action == "prev") return "prev()";
  if (action == "next") return "next()";
  if (action == "seek") return "seek(" + shortestNumberText(number) + ")";
  if (action == "volume") return "setVolume(" + shortestNumberText(number) + ")";
  return std::nullopt;
}

}  // namespace ostrel
