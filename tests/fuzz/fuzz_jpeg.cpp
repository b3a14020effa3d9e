// JPEG decoding (with and without DCT scaling) and the scaler on arbitrary
// bytes.
#include <cstddef>
#include <cstdint>

#include "backend/media/image_decode.h"
#include "backend/media/image_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> buf(reinterpret_cast<const std::byte*>(data), size);
  ostrel::DecodedImage img;
  if (ostrel::decodeJpeg(buf, img, ostrel::kThumbSide).empty()) {
    auto [w, h] = ostrel::thumbnailSize(img.fullWidth, img.fullHeight);
    ostrel::scaleCatmullRom(img, w, h);
  }
  return 0;
}
