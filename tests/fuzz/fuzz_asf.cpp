// ASF header objects and their WM/Picture attributes on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "backend/media/cover_art_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> buf(reinterpret_cast<const std::byte*>(data), size);
  ostrel::asfPicture(buf);
  return 0;
}
