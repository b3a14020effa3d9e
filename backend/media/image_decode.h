#pragma once
// JPEG (libjpeg-turbo) and PNG (libspng) decoding of whole in-memory files.
//
// Contract: never throws; any failure (bad data, truncated data, a picture
// of more than kMaxImagePixels) comes back as a non-empty error text and an
// untouched `out`. Safe on any thread: every call uses its own decoder.

#include <cstddef>
#include <span>
#include <string>

#include "backend/media/image_types.h"

namespace ostrel {

enum class ImageKind { Unknown, Jpeg, Png };

// Looks at the magic bytes only.
ImageKind sniffImage(std::span<const std::byte> bytes);

// `thumbSide` > 0 lets the JPEG decoder shrink by 1/2, 1/4 or 1/8 in the
// DCT while the result stays at least twice the thumbnail's size on both
// sides; 0 decodes at full size.
std::string decodeJpeg(std::span<const std::byte> bytes, DecodedImage& out, int thumbSide = 0);
std::string decodePng(std::span<const std::byte> bytes, DecodedImage& out);

// Sniffs, then decodes as JPEG or PNG; anything else is an error.
std::string decodeImageSniffed(std::span<const std::byte> bytes, DecodedImage& out,
                               int thumbSide = 0);

}  // namespace ostrel
