#pragma once
// One library entry as the store keeps it: every field in a single block of
// memory (the numbers, then the texts one after another), about half the
// size of a MediaFile with its sixteen strings. The store holds 100,000 of
// these; everything outside it works with MediaFile copies (unpack) or reads
// fields in place (view).

#include <memory>
#include <string_view>

#include "backend/library/media_file.h"

namespace ostrel {

class PackedMedia {
 public:
  PackedMedia(const MediaFile& m);  // NOLINT: a MediaFile goes into the store as it is
  PackedMedia(const PackedMedia& other);
  PackedMedia& operator=(const PackedMedia& other);
  PackedMedia(PackedMedia&&) noexcept = default;
  PackedMedia& operator=(PackedMedia&&) noexcept = default;

  MediaFile unpack() const;
  MediaView view() const;
  int64_t id() const;
  std::string_view filePath() const;

 private:
  size_t blockSize() const;
  std::unique_ptr<char[]> block_;
};

}  // namespace ostrel
