// The GIF, WebP, TIFF and BMP decoders (picked by sniffing, as for any
// picture file) and the orientation step on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "backend/media/image_decode.h"
#include "backend/media/image_orient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> buf(reinterpret_cast<const std::byte*>(data), size);
  ostrel::DecodedImage img;
  if (ostrel::decodeImageSniffed(buf, img, ostrel::kThumbSide).empty()) {
    ostrel::applyOrientation(img, 1 + int(size % 8));
  }
  return 0;
}
