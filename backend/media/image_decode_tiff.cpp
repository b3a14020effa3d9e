// TIFF (libtiff): the first page through the library's RGBA reader, turned
// upright by the orientation tag. Messages from the library are dropped:
// a bad file simply fails.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "backend/media/image_decode.h"
#include "backend/media/image_orient.h"
#include "backend/media/image_pixels.h"

namespace ostrel {
namespace {

struct Source {
  std::span<const std::byte> bytes;
  uint64_t pos = 0;
};

Source& source(thandle_t h) { return *static_cast<Source*>(h); }

tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
  Source& s = source(h);
  if (n <= 0 || s.pos >= s.bytes.size()) return 0;
  const size_t take = std::min<uint64_t>(uint64_t(n), s.bytes.size() - s.pos);
  std::memcpy(buf, s.bytes.data() + s.pos, take);
  s.pos += take;
  return tmsize_t(take);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t seekProc(thandle_t h, toff_t off, int whence) {
  Source& s = source(h);
  uint64_t base = whence == SEEK_CUR ? s.pos : whence == SEEK_END ? s.bytes.size() : 0;
  s.pos = base + off;  // reads past the end simply return nothing
  return s.pos;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return source(h).bytes.size(); }
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

TIFF* openInMemory(Source& src) {
  std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
  if (!opts) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), quiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), tmsize_t(kMaxImagePixels * 4));
  // "m": no memory mapping; the procedures above are the only access.
  return TIFFClientOpenExt("picture", "rm", &src, readProc, writeProc, seekProc, closeProc, sizeProc,
                           nullptr, nullptr, opts.get());
}

}  // namespace

std::string decodeTiff(std::span<const std::byte> bytes, DecodedImage& out) {
  Source src{bytes};
  std::unique_ptr<TIFF, TiffClose> tif(openInMemory(src));
  if (!tif) return "tiff: not a readable TIFF";
  char message[1024] = "";
  TIFFRGBAImage img{};
  if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&img, tif.get(), 0, message))
    return std::string("tiff: ") + message;
  const uint32_t w = img.width, h = img.height;
  const int orientation = img.orientation;
  if (tooLarge(w, h)) {
    TIFFRGBAImageEnd(&img);
    return tooLargeError(w, h);
  }
  // Rows as stored, top first; the orientation is applied below, since the
  // library's own handling leaves the transposed orientations aside.
  img.orientation = ORIENTATION_TOPLEFT;
  img.req_orientation = ORIENTATION_TOPLEFT;
  std::vector<uint32_t> raster(size_t(w) * h);
  const int ok = TIFFRGBAImageGet(&img, raster.data(), w, h);
  TIFFRGBAImageEnd(&img);
  if (!ok) return "tiff: cannot decode";
  // The reader's pixels are premultiplied already.
  std::vector<uint8_t> rgb(raster.size() * 3);
  for (size_t i = 0; i < raster.size(); ++i) {
    rgb[i * 3] = uint8_t(TIFFGetR(raster[i]));
    rgb[i * 3 + 1] = uint8_t(TIFFGetG(raster[i]));
    rgb[i * 3 + 2] = uint8_t(TIFFGetB(raster[i]));
  }
  setPicture(out, int(w), int(h), std::move(rgb));
  applyOrientation(out, orientation);
  return {};
}

}  // namespace ostrel
