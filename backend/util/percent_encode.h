#pragma once
#include <string>
#include <string_view>

namespace ostrel {

// Percent-escapes every byte other than ASCII letters, digits, "-", "_", ".",
// "~" (and "/" when `keepSlash`), with upper-case hex digits.
std::string percentEncode(std::string_view text, bool keepSlash = false);

// "file://" followed by an absolute path, escaped with percentEncode (slashes kept).
std::string fileUri(std::string_view absolutePath);

}  // namespace ostrel
