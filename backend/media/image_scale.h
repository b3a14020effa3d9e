#pragma once
// Catmull-Rom resampling and the thumbnail size rule. Pure functions.

#include <cstdint>
#include <utility>

#include "backend/media/image_types.h"

namespace ostrel {

// The Catmull-Rom cubic (support 2):
//   (1.5t - 2.5)t^2 + 1          for 0 <= t < 1
//   ((-0.5t + 2.5)t - 4)t + 2    for 1 <= t < 2, else 0.
double catmullRomWeight(double t);

// Size of the thumbnail of a w x h picture: unchanged when neither side
// passes kThumbSide, else both sides times kThumbSide / max(w, h),
// truncated (never below 1 pixel).
std::pair<int, int> thumbnailSize(int w, int h);

// Resamples the whole of `src` to dstW x dstH with the Catmull-Rom kernel,
// stretched over the source pixels when shrinking (so every source pixel
// contributes). Returns the new image (full size = its own size).
DecodedImage scaleCatmullRom(const DecodedImage& src, int dstW, int dstH);

}  // namespace ostrel
