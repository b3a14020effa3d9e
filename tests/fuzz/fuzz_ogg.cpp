// Ogg pages, the picture comment and strict base64 on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "backend/media/cover_art_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> buf(reinterpret_cast<const std::byte*>(data), size);
  std::vector<std::byte> storage;
  ostrel::oggPicture(buf, storage);
  ostrel::decodeBase64Strict(std::string_view(reinterpret_cast<const char*>(data), size), storage);
  return 0;
}
