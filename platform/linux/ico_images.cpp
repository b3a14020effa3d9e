#include "platform/linux/ico_images.h"

#include <algorithm>
#include <cstring>

namespace ostrel::gtkhost {
namespace {

uint32_t le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

std::vector<IcoImage> readIcoDirectory(std::span<const uint8_t> file) {
  std::vector<IcoImage> images;
  if (file.size() < 6 || le16(file.data()) != 0 || le16(file.data() + 2) != 1) return images;
  const size_t count = le16(file.data() + 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + i * 16;
    if (at + 16 > file.size()) break;
    const uint8_t* e = file.data() + at;
    const size_t size = le32(e + 8);
    const size_t offset = le32(e + 12);
    if (size == 0 || offset > file.size() || size > file.size() - offset) continue;
    IcoImage img;
    img.width = e[0] ? e[0] : 256;
    img.height = e[1] ? e[1] : 256;
    img.bytes = file.subspan(offset, size);
    img.png = size >= sizeof kPngSignature &&
              std::memcmp(img.bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
    images.push_back(img);
  }
  return images;
}

}  // namespace ostrel::gtkhost
