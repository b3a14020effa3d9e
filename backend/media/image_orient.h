#pragma once
// Turning a decoded picture upright by its stored orientation (the EXIF /
// TIFF orientation values 1 to 8).

#include <cstddef>
#include <span>

#include "backend/media/image_types.h"

namespace ostrel {

// The EXIF orientation of a JPEG file (libexif), 1 when it has none.
int exifOrientation(std::span<const std::byte> jpeg);

// Rewrites `img` as it is meant to be seen: 2 mirrors, 3 turns half way,
// 4 flips, 5 to 8 also swap width and height. 1 and unknown values leave
// it alone.
void applyOrientation(DecodedImage& img, int orientation);

}  // namespace ostrel
