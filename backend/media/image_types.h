#pragma once
// A decoded picture as the thumbnail code passes it around.

#include <cstdint>
#include <vector>

namespace ostrel {

// Pixels are 8-bit RGB, rows packed without padding. A picture with
// transparency arrives premultiplied (transparent parts turn black, as when
// it is drawn over a transparent canvas and written to JPEG).
//
// fullWidth/fullHeight are the picture's own dimensions; width/height may
// be smaller when the decoder already shrank it (JPEG DCT scaling), so the
// thumbnail's size is always computed from the full dimensions.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int fullWidth = 0;
  int fullHeight = 0;
  std::vector<uint8_t> rgb;
};

// Pictures whose decoded size would pass this many pixels are refused
// before any pixel memory is allocated.
constexpr uint64_t kMaxImagePixels = 64'000'000;

// The longest side of a thumbnail.
constexpr int kThumbSide = 320;

}  // namespace ostrel
