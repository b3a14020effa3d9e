#pragma once
// One library entry's fields, as the rest of the program sees them. The
// store keeps entries packed (packed_media.h); a MediaFile is a copy with
// its texts owned, a MediaView reads them in place.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

template <class Text>
struct EntryFields {
  int64_t ID = 0;
  Text FilePath;
  Text Title;
  Text Artist;
  Text Album;
  Text Genre;
  Text Year;
  double Duration = 0;
  Text DurationStr;
  Text Bitrate;
  Text Codec;
  int64_t Width = 0;
  int64_t Height = 0;
  Text SampleRate;
  int64_t Channels = 0;
  int64_t FileSize = 0;
  Text MediaType;
  Text Thumbnail;
  Text Color;
  Text DateAdded;
  Text DateModified;
  int64_t PlayCount = 0;
  Text LastPlayed;
  bool Favorite = false;
  bool operator==(const EntryFields&) const = default;
};

using MediaFile = EntryFields<std::string>;
// Valid while the packed entry it was read from is neither changed nor
// destroyed (under the store's lock).
using MediaView = EntryFields<std::string_view>;

}  // namespace ostrel
