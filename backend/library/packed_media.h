#pragma once
// One library entry as the store keeps it: every field in a single block of
// memory (the numbers, then the texts one after another), about half the
// size of a MediaFile with its sixteen strings. The store holds 100,000 of
// these; everything outside it works with MediaFile copies (unpack) or reads
// fields in place (view).

#include <cstdint>
#include <memory>
#include <string_view>

#include "backend/library/media_file.h"

namespace ostrel {

// The fields of a packed entry read in place: valid while the entry is
// neither changed nor destroyed (under the store's lock).
struct MediaView {
  int64_t ID = 0;
  std::string_view FilePath, Title, Artist, Album, Genre, Year;
  double Duration = 0;
  std::string_view DurationStr, Bitrate, Codec;
  int64_t Width = 0;
  int64_t Height = 0;
  std::string_view SampleRate;
  int64_t Channels = 0;
  int64_t FileSize = 0;
  std::string_view MediaType, Thumbnail, Color, DateAdded, DateModified;
  int64_t PlayCount = 0;
  std::string_view LastPlayed;
  bool Favorite = false;
};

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
