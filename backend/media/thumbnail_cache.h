#pragma once
// Thumbnail cache: small JPEG pictures for library entries, kept in the
// thumbs folder under a name derived from path, size and modification time.

#include <functional>
#include <string>

namespace ostrel {

// Returns at once the path at which the thumbnail of `mediaPath` is or will
// be kept, starting any missing extraction in the background; empty when no
// thumbnail can exist.
std::string GetOrCreateThumbnail(const std::string& mediaPath);

}  // namespace ostrel
