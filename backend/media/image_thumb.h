#pragma once
// Writing a thumbnail: scale to at most kThumbSide on the longest side with
// Catmull-Rom, then encode as baseline JPEG, quality 85 (libjpeg-turbo).
//
// Contract: returns an empty text on success, else the error; never throws.
// Writes `thumbPath` directly (the caller arranges a temporary name and the
// rename when readers must never see a half-written file). Any thread.

#include <string>

#include "backend/media/image_types.h"

namespace ostrel {

std::string saveThumb(const DecodedImage& img, const std::string& thumbPath);

// Encodes RGB pixels as a baseline JPEG (4:2:0) in memory.
std::string encodeJpeg(const DecodedImage& img, int quality, std::string& out);

}  // namespace ostrel
