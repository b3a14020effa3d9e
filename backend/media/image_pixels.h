#pragma once
// Small helpers shared by the picture decoders.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/media/image_types.h"

namespace ostrel {

inline bool tooLarge(uint64_t w, uint64_t h) { return w == 0 || h == 0 || w * h > kMaxImagePixels; }

inline std::string tooLargeError(uint64_t w, uint64_t h) {
  return "image too large: " + std::to_string(w) + "x" + std::to_string(h);
}

// RGBA (straight alpha) to premultiplied RGB in place: transparent parts
// become black, as when drawn over a transparent canvas and written to JPEG.
inline void premultiplyToRgb(std::vector<uint8_t>& px, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned a = px[i * 4 + 3];
    for (int c = 0; c < 3; ++c) px[i * 3 + c] = uint8_t((px[i * 4 + c] * a + 127) / 255);
  }
  px.resize(pixels * 3);
}

// Stores a full-size decode in `out`.
inline void setPicture(DecodedImage& out, int w, int h, std::vector<uint8_t> rgb) {
  out.width = out.fullWidth = w;
  out.height = out.fullHeight = h;
  out.rgb = std::move(rgb);
}

}  // namespace ostrel
