// BMP through stb_image, built here with its BMP loader only.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <cstring>
#include <memory>

#include "backend/media/image_decode.h"
#include "backend/media/image_pixels.h"

namespace ostrel {
namespace {

uint32_t le(std::span<const std::byte> b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | uint32_t(b[at + size_t(i)]);
  return v;
}

// The loader fills missing pixel data with zeros; a file cut short is
// refused here instead, by the sizes its headers state.
bool holdsItsPixels(std::span<const std::byte> b, int w, int h) {
  if (b.size() < 54) return false;
  const uint64_t offBits = le(b, 10, 4), header = le(b, 14, 4);
  if (offBits > b.size()) return false;
  if (header < 40) return true;  // the old 12-byte header: no compression field
  const uint64_t bpp = le(b, 28, 2), compression = le(b, 30, 4);
  if (compression != 0 && compression != 3 && compression != 6) return true;  // RLE: size unknown
  const uint64_t stride = (uint64_t(w) * bpp + 31) / 32 * 4;
  return offBits + stride * uint64_t(h) <= b.size();
}

}  // namespace

std::string decodeBmp(std::span<const std::byte> bytes, DecodedImage& out) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return "bmp: bad size";
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = int(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return "bmp: not a readable BMP";
  if (tooLarge(uint64_t(std::max(w, 0)), uint64_t(std::max(h, 0))))
    return tooLargeError(uint64_t(std::max(w, 0)), uint64_t(std::max(h, 0)));
  if (!holdsItsPixels(bytes, w, h)) return "bmp: truncated";
  std::unique_ptr<stbi_uc, void (*)(void*)> px(stbi_load_from_memory(data, len, &w, &h, &channels, 4),
                                               stbi_image_free);
  if (!px) return "bmp: cannot decode";
  const size_t n = size_t(w) * size_t(h);
  std::vector<uint8_t> rgba(px.get(), px.get() + n * 4);
  premultiplyToRgb(rgba, n);
  setPicture(out, w, h, std::move(rgba));
  return {};
}

}  // namespace ostrel
