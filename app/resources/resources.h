#pragma once
// Files stored inside the executable, by name: "ui/index.html",
// "ui/mini.html" and "ui/icon/ostrel.ico". Read-only, alive for the whole
// process.

#include <optional>
#include <string_view>

namespace ostrel {

// The bytes of an embedded file; std::nullopt for an unknown name.
std::optional<std::string_view> embeddedFile(std::string_view name);

}  // namespace ostrel
