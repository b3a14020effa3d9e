#pragma once
// Readable names for value-parameterised cases, so that test lists and CTest
// show "c03_bytes_100_" instead of the case's raw bytes. The number keeps the
// names unique and in table order; the text is the case's own input with
// every character outside [A-Za-z0-9] turned into "_".
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

inline std::string caseName(std::size_t index, std::string_view text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "c%02zu_", index);
  std::string name = prefix;
  for (unsigned char c : text) name += std::isalnum(c) ? static_cast<char>(c) : '_';
  if (text.empty()) name += "empty";
  return name;
}
