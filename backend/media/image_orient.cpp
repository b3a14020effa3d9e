#include "backend/media/image_orient.h"

#include <libexif/exif-data.h>

#include <memory>
#include <utility>

namespace ostrel {
namespace {

struct ExifFree {
  void operator()(ExifData* d) const { exif_data_unref(d); }
};

// Where the pixel shown at (x, y) is stored, for a stored picture of w x h.
std::pair<int, int> sourceOf(int orientation, int x, int y, int w, int h) {
  switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
  }
}

}  // namespace

int exifOrientation(std::span<const std::byte> jpeg) {
  if (jpeg.empty()) return 1;
  std::unique_ptr<ExifData, ExifFree> data(
      exif_data_new_from_data(reinterpret_cast<const unsigned char*>(jpeg.data()), unsigned(jpeg.size())));
  if (!data) return 1;
  ExifEntry* entry = exif_data_get_entry(data.get(), EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 1;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

void applyOrientation(DecodedImage& img, int orientation) {
  if (orientation < 2 || orientation > 8) return;
  if (img.rgb.size() < size_t(img.width) * size_t(img.height) * 3) return;
  const int w = img.width, h = img.height;
  const bool swap = orientation >= 5;
  const int ow = swap ? h : w, oh = swap ? w : h;
  std::vector<uint8_t> out(img.rgb.size());
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      const auto [sx, sy] = sourceOf(orientation, x, y, w, h);
      const uint8_t* s = &img.rgb[(size_t(sy) * size_t(w) + size_t(sx)) * 3];
      uint8_t* d = &out[(size_t(y) * size_t(ow) + size_t(x)) * 3];
      d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
  }
  img.rgb = std::move(out);
  img.width = ow;
  img.height = oh;
  if (swap) std::swap(img.fullWidth, img.fullHeight);
}

}  // namespace ostrel
