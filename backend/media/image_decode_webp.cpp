// WebP (libwebp): still pictures, and the first frame of an animation.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "backend/media/image_decode.h"
#include "backend/media/image_pixels.h"

namespace ostrel {
namespace {

struct AnimFree {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

std::string firstAnimationFrame(const WebPData& data, std::vector<uint8_t>& rgba) {
  WebPAnimDecoderOptions opts;
  if (!WebPAnimDecoderOptionsInit(&opts)) return "webp: cannot create decoder";
  opts.color_mode = MODE_RGBA;
  opts.use_threads = 0;
  std::unique_ptr<WebPAnimDecoder, AnimFree> dec(WebPAnimDecoderNew(&data, &opts));
  if (!dec) return "webp: bad animation";
  uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(dec.get(), &frame, &timestamp) || !frame) return "webp: no frame";
  std::memcpy(rgba.data(), frame, rgba.size());  // the canvas is width x height x 4
  return {};
}

}  // namespace

std::string decodeWebp(std::span<const std::byte> bytes, DecodedImage& out) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  WebPBitstreamFeatures f;
  if (bytes.empty() || WebPGetFeatures(data, bytes.size(), &f) != VP8_STATUS_OK) return "webp: not a WebP picture";
  if (tooLarge(uint64_t(f.width), uint64_t(f.height))) return tooLargeError(uint64_t(f.width), uint64_t(f.height));
  const size_t n = size_t(f.width) * size_t(f.height);
  std::vector<uint8_t> px(n * (f.has_alpha || f.has_animation ? 4 : 3));
  if (f.has_animation) {
    if (std::string e = firstAnimationFrame(WebPData{data, bytes.size()}, px); !e.empty()) return e;
    premultiplyToRgb(px, n);
  } else if (f.has_alpha) {
    if (!WebPDecodeRGBAInto(data, bytes.size(), px.data(), px.size(), f.width * 4)) return "webp: cannot decode";
    premultiplyToRgb(px, n);
  } else if (!WebPDecodeRGBInto(data, bytes.size(), px.data(), px.size(), f.width * 3)) {
    return "webp: cannot decode";
  }
  setPicture(out, f.width, f.height, std::move(px));
  return {};
}

}  // namespace ostrel
