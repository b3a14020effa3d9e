#pragma once
// The desktop's picture of a media file, as the last source of thumbnails:
// the freedesktop thumbnail the desktop already made for the file (never
// the icon of its type, which is no picture of it). Saved as a JPEG of at most
// 320 pixels on its longer side (never enlarged), transparency flattened
// onto white.
//
// Threading: any thread, several at once.

#include <string>

namespace ostrel {

// Writes the picture of `mediaPath` to `thumbPath`; an empty text on
// success, else why not (and nothing is left at `thumbPath`).
std::string extractShellThumbnail(const std::string& mediaPath, const std::string& thumbPath);

}  // namespace ostrel
