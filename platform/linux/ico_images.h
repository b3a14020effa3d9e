#pragma once
// Reads the directory of an .ico file. Pure and bounds-checked: anything
// malformed gives fewer (or no) images, never a read outside the bytes.

#include <cstdint>
#include <span>
#include <vector>

namespace ostrel::gtkhost {

struct IcoImage {
  int width = 0;   // pixels; the directory's 0 means 256
  int height = 0;
  bool png = false;  // stored PNG-compressed (else a bare DIB)
  std::span<const uint8_t> bytes;
};

std::vector<IcoImage> readIcoDirectory(std::span<const uint8_t> file);

}  // namespace ostrel::gtkhost
