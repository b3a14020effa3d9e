#pragma once
// The thumbnail of a media file as a data URL, for the binding getThumbnail.
//
// Contract: blocks while ffmpeg runs (at most 15 seconds, then it is
// killed); uses a temporary file "ostrel-thumb-*.jpg" in the temporary
// folder that is always removed. Any thread; no shared state. Returns
// "data:<type>;base64,..." with the type the bytes really have
// ("image/jpeg", "image/png"...), or an empty text when nothing came out
// (ffmpeg not on PATH, no picture, bytes that are no picture, any failure).

#include <string>

namespace ostrel {

std::string getThumbnailBase64(const std::string& mediaPath);

// `bytes` as a data URL labelled by their sniffed picture type; empty when
// they are not a picture we know.
std::string pictureDataUrl(const std::string& bytes);

}  // namespace ostrel
