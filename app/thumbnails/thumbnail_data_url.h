#pragma once
// The thumbnail of a media file as a data URL, for the binding getThumbnail.
//
// Contract: a file that is not a video gives the picture stored in its tags
// when our readers find one (no outside program). Otherwise blocks while
// ffmpeg runs (at most 15 seconds, then it is killed); uses a temporary file "ostrel-thumb-*.jpg" in the temporary
// folder that is always removed. Any thread; no shared state. Returns
// "data:<type>;base64,..." with the type the bytes really have
// ("image/jpeg", "image/png"...), or an empty text when nothing came out
// (no picture, ffmpeg needed but not on PATH, bytes that are no picture,
// any failure).

#include <string>

namespace ostrel {

std::string getThumbnailBase64(const std::string& mediaPath);

// `bytes` as a data URL labelled by their sniffed picture type; empty when
// they are not a picture we know.
std::string pictureDataUrl(const std::string& bytes);

}  // namespace ostrel
