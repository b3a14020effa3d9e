#pragma once
// What reading one media file tells: tags and technical details, with the
// same names (and JSON keys) as the library entry's fields they fill.

#include <cstdint>
#include <string>

namespace ostrel {

struct MediaMetadata {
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
};

}  // namespace ostrel
