#pragma once
// One library entry as the rest of the program sees it: a plain value with
// the stored file's fields (the store itself keeps entries packed, see
// packed_media.h).

#include <cstdint>
#include <string>

namespace ostrel {

struct MediaFile {
  int64_t ID = 0;
  std::string FilePath;
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Genre;
  std::string Year;
  double Duration = 0;
  std::string DurationStr;
  std::string Bitrate;
  std::string Codec;
  int64_t Width = 0;
  int64_t Height = 0;
  std::string SampleRate;
  int64_t Channels = 0;
  int64_t FileSize = 0;
  std::string MediaType;
  std::string Thumbnail;
  std::string Color;
  std::string DateAdded;
  std::string DateModified;
  int64_t PlayCount = 0;
  std::string LastPlayed;
  bool Favorite = false;
  bool operator==(const MediaFile&) const = default;
};

}  // namespace ostrel
