// JPEG and PNG decoding into premultiplied 8-bit RGB.
#include "backend/media/image_decode.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

#include "backend/media/image_orient.h"
#include "backend/media/image_pixels.h"
#include "backend/media/image_scale.h"

namespace ostrel {
namespace {

struct TjFree {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjFree>;

struct SpngFree {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

// Largest DCT shrink (1/8, 1/4, 1/2) that keeps both sides at least twice
// the thumbnail's; 1/1 when the picture needs no shrinking at all.
tjscalingfactor pickScale(int w, int h, int thumbSide) {
  tjscalingfactor none{1, 1};
  if (thumbSide <= 0 || (w <= thumbSide && h <= thumbSide)) return none;
  auto [tw, th] = thumbnailSize(w, h);
  for (int denom : {8, 4, 2}) {
    tjscalingfactor sf{1, denom};
    if (TJSCALED(w, sf) >= 2 * tw && TJSCALED(h, sf) >= 2 * th) return sf;
  }
  return none;
}

// Adobe CMYK/YCCK pictures come out of the decoder inverted.
void cmykToRgb(const std::vector<uint8_t>& cmyk, std::vector<uint8_t>& rgb) {
  const size_t n = cmyk.size() / 4;
  rgb.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    const unsigned k = cmyk[i * 4 + 3];
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = uint8_t((cmyk[i * 4 + c] * k + 127) / 255);
  }
}

}  // namespace

ImageKind sniffImage(std::span<const std::byte> b) {
  auto at = [&b](size_t off, std::string_view magic) {
    return b.size() >= off + magic.size() && std::memcmp(b.data() + off, magic.data(), magic.size()) == 0;
  };
  if (at(0, "\xff\xd8\xff")) return ImageKind::Jpeg;
  if (at(0, "\x89PNG\r\n\x1a\n")) return ImageKind::Png;
  if (at(0, "GIF87a") || at(0, "GIF89a")) return ImageKind::Gif;
  if (at(0, "RIFF") && at(8, "WEBP")) return ImageKind::Webp;
  if (at(0, std::string_view("II*\0", 4)) || at(0, std::string_view("MM\0*", 4))) return ImageKind::Tiff;
  // "BM", then a header size that one of the BMP versions uses.
  if (at(0, "BM") && b.size() >= 18) {
    const uint32_t header = uint32_t(b[14]) | uint32_t(b[15]) << 8 | uint32_t(b[16]) << 16 | uint32_t(b[17]) << 24;
    if (header == 12 || header == 40 || header == 52 || header == 56 || header == 64 ||
        header == 108 || header == 124)
      return ImageKind::Bmp;
  }
  return ImageKind::Unknown;
}

std::string_view imageMimeType(ImageKind kind) {
  switch (kind) {
    case ImageKind::Jpeg: return "image/jpeg";
    case ImageKind::Png: return "image/png";
    case ImageKind::Gif: return "image/gif";
    case ImageKind::Webp: return "image/webp";
    case ImageKind::Tiff: return "image/tiff";
    case ImageKind::Bmp: return "image/bmp";
    default: return {};
  }
}

std::string decodeJpeg(std::span<const std::byte> bytes, DecodedImage& out, int thumbSide) {
  if (bytes.empty()) return "jpeg: empty data";
  if (bytes.size() > 0xffffffffu) return "jpeg: data too large";
  TjHandle h(tjInitDecompress());
  if (!h) return "jpeg: cannot create decoder";
  auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned long len = static_cast<unsigned long>(bytes.size());
  int w = 0, ht = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(h.get(), src, len, &w, &ht, &subsamp, &colorspace) != 0)
    return std::string("jpeg: ") + tjGetErrorStr2(h.get());
  if (tooLarge(uint64_t(w), uint64_t(ht))) return tooLargeError(uint64_t(w), uint64_t(ht));

  const tjscalingfactor sf = pickScale(w, ht, thumbSide);
  const int sw = TJSCALED(w, sf), sh = TJSCALED(ht, sf);
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  const int pf = cmyk ? TJPF_CMYK : TJPF_RGB;
  std::vector<uint8_t> pixels(size_t(sw) * size_t(sh) * size_t(tjPixelSize[pf]));
  // Bounding the number of progressive scans keeps a hostile file from
  // taking minutes to decode.
  if (tjDecompress2(h.get(), src, len, pixels.data(), sw, 0, sh, pf, TJFLAG_LIMITSCANS) != 0) {
    const std::string msg = tjGetErrorStr2(h.get());
    // Warnings leave a usable picture, except when the data simply ran out.
    if (tjGetErrorCode(h.get()) != TJERR_WARNING || msg.find("Premature end") != std::string::npos)
      return "jpeg: " + msg;
  }
  out.width = sw;
  out.height = sh;
  out.fullWidth = w;
  out.fullHeight = ht;
  if (cmyk) {
    cmykToRgb(pixels, out.rgb);
  } else {
    out.rgb = std::move(pixels);
  }
  applyOrientation(out, exifOrientation(bytes));
  return {};
}

std::string decodePng(std::span<const std::byte> bytes, DecodedImage& out) {
  if (bytes.empty()) return "png: empty data";
  // The zlib stream's Adler-32 would cost more than the rest of the decode;
  // every chunk's CRC-32 is still checked, which guards the data as well.
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
  if (!ctx) return "png: cannot create decoder";
  // Ancillary chunks are bounded too, so a hostile file cannot make us
  // keep megabytes of text or profile data.
  spng_set_chunk_limits(ctx.get(), size_t(16) << 20, size_t(64) << 20);
  spng_set_image_limits(ctx.get(), 1u << 24, 1u << 24);
  int r = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (r == 0) r = spng_get_ihdr(ctx.get(), &ihdr);
  if (r != 0) return std::string("png: ") + spng_strerror(r);
  if (tooLarge(ihdr.width, ihdr.height)) return tooLargeError(ihdr.width, ihdr.height);

  spng_trns trns{};
  const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                     spng_get_trns(ctx.get(), &trns) == 0;
  const int fmt = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
  size_t size = 0;
  r = spng_decoded_image_size(ctx.get(), fmt, &size);
  if (r != 0) return std::string("png: ") + spng_strerror(r);
  std::vector<uint8_t> pixels(size);
  r = spng_decode_image(ctx.get(), pixels.data(), size, fmt, alpha ? SPNG_DECODE_TRNS : 0);
  if (r != 0) return std::string("png: ") + spng_strerror(r);

  if (alpha) premultiplyToRgb(pixels, size_t(ihdr.width) * ihdr.height);
  setPicture(out, int(ihdr.width), int(ihdr.height), std::move(pixels));
  return {};
}

std::string decodeImageSniffed(std::span<const std::byte> bytes, DecodedImage& out,
                               int thumbSide) {
  switch (sniffImage(bytes)) {
    case ImageKind::Jpeg: return decodeJpeg(bytes, out, thumbSide);
    case ImageKind::Png: return decodePng(bytes, out);
    case ImageKind::Gif: return decodeGif(bytes, out);
    case ImageKind::Webp: return decodeWebp(bytes, out);
    case ImageKind::Tiff: return decodeTiff(bytes, out);
    case ImageKind::Bmp: return decodeBmp(bytes, out);
    default: return "image: unknown format";
  }
}

}  // namespace ostrel
