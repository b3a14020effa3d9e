// WAV / AIFF chunk walks and the ID3 tag found in the chunk, on arbitrary
// bytes.
#include <cstddef>
#include <cstdint>

#include "backend/media/cover_art_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> buf(reinterpret_cast<const std::byte*>(data), size);
  std::vector<std::byte> storage;
  ostrel::id3v2APIC(ostrel::id3ChunkIn(buf), storage);
  return 0;
}
