// ID3v2 tags (2.2, 2.3, 2.4) and their picture frames on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "backend/media/cover_art_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> buf(reinterpret_cast<const std::byte*>(data), size);
  std::vector<std::byte> storage;
  ostrel::id3v2APIC(buf, storage);
  ostrel::undoUnsynchronisation(buf, storage);
  ostrel::apicData(buf);
  ostrel::picData(buf);
  return 0;
}
