#pragma once
// The thumbnail of a media file as a data URL, for the binding getThumbnail.
//
// Contract: blocks while ffmpeg runs (at most 15 seconds, then it is
// killed); uses a temporary file "ostrel-thumb-*.jpg" in the temporary
// folder that is always removed. Any thread; no shared state. Returns
// "data:image/jpeg;base64,..." or an empty text when nothing came out
// (ffmpeg not on PATH, no picture, any failure).

#include <string>

namespace ostrel {

std::string getThumbnailBase64(const std::string& mediaPath);

}  // namespace ostrel
