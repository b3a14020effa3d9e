// The media type table of the media server: file extension to the
// "Content-Type" it is served with. Read-only after static initialisation,
// so any thread may use it.
#pragma once

#include <string_view>

namespace ostrel {

inline constexpr std::string_view kOctetStream = "application/octet-stream";

// The extension of `path` as the server sees it: from the last "." after the
// last "/" or "\" to the end, dot included; empty when there is none.
std::string_view mediaExtension(std::string_view path);

// The media type for `path` by its extension (compared without regard to
// case); "application/octet-stream" for an unknown or missing extension.
std::string_view mediaTypeFor(std::string_view path);

}  // namespace ostrel
