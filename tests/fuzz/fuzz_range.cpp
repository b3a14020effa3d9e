// libFuzzer target for the Range header reading: any header against any file
// size must give a span inside the file, the whole file, or unsatisfiable.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/server/range_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int64_t fileSize = 0;
  std::memcpy(&fileSize, data, 8);
  if (fileSize < 0) fileSize = -(fileSize + 1);  // sizes are never negative
  std::string_view header(reinterpret_cast<const char*>(data + 8), size - 8);

  ostrel::ByteRange range = ostrel::parseByteRange(header, fileSize);
  switch (range.kind) {
    case ostrel::ByteRange::Kind::Span:
      if (range.first < 0 || range.first > range.last || range.last >= fileSize) std::abort();
      break;
    case ostrel::ByteRange::Kind::Whole:
      if (header.empty() && fileSize < 0) std::abort();
      break;
    case ostrel::ByteRange::Kind::Unsatisfiable:
      break;
  }
  // Reading a number never fails, whatever the text.
  (void)ostrel::readLenientInt64(header);
  return 0;
}
