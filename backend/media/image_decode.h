#pragma once
// Decoding of whole in-memory picture files: JPEG (libjpeg-turbo, turned
// upright by its EXIF orientation), PNG (libspng), GIF (giflib, the first
// frame), WebP (libwebp, the first frame of an animation), TIFF (libtiff,
// the first page, turned upright by its orientation tag) and BMP
// (stb_image).
//
// Contract: never throws; any failure (bad data, truncated data, a picture
// of more than kMaxImagePixels) comes back as a non-empty error text and an
// untouched `out`. Safe on any thread: every call uses its own decoder.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "backend/media/image_types.h"

namespace ostrel {

enum class ImageKind { Unknown, Jpeg, Png, Gif, Webp, Tiff, Bmp };

// Looks at the magic bytes only.
ImageKind sniffImage(std::span<const std::byte> bytes);
// "image/jpeg", "image/png"...; empty for Unknown.
std::string_view imageMimeType(ImageKind kind);

// `thumbSide` > 0 lets the JPEG decoder shrink by 1/2, 1/4 or 1/8 in the
// DCT while the result stays at least twice the thumbnail's size on both
// sides; 0 decodes at full size.
std::string decodeJpeg(std::span<const std::byte> bytes, DecodedImage& out, int thumbSide = 0);
std::string decodePng(std::span<const std::byte> bytes, DecodedImage& out);
std::string decodeGif(std::span<const std::byte> bytes, DecodedImage& out);
std::string decodeWebp(std::span<const std::byte> bytes, DecodedImage& out);
std::string decodeTiff(std::span<const std::byte> bytes, DecodedImage& out);
std::string decodeBmp(std::span<const std::byte> bytes, DecodedImage& out);

// Sniffs, then decodes with the matching decoder; an unknown kind is an
// error.
std::string decodeImageSniffed(std::span<const std::byte> bytes, DecodedImage& out,
                               int thumbSide = 0);

}  // namespace ostrel
