// An entry packed into one block gives back every field as it went in.
#include <gtest/gtest.h>

#include <string>

#include "backend/library/packed_media.h"

namespace ostrel {
namespace {

// Every text different, so a field read from a neighbour's place shows.
MediaFile everyField(const std::string& filler) {
  MediaFile m;
  m.ID = 9'000'000'001;
  m.FilePath = "/music/\xC3\xA9t\xC3\xA9/" + filler + ".flac";
  m.Title = std::string("nul\0inside", 10);
  m.Artist = "Artist";
  m.Album = "";  // empty texts between full ones
  m.Genre = "Jazz";
  m.Year = "";
  m.Duration = 245.76;
  m.DurationStr = "4:05";
  m.Bitrate = "1411 kbps";
  m.Codec = "flac";
  m.Width = 1920;
  m.Height = -1;
  m.SampleRate = "44100";
  m.Channels = 6;
  m.FileSize = int64_t{5} << 40;
  m.MediaType = "audio";
  m.Thumbnail = "/thumbs/0011223344556677.jpg";
  m.Color = "#e63946";
  m.DateAdded = "2026-03-05T14:07:09+01:00";
  m.DateModified = "2026-03-05T14:07:09+01:00";
  m.PlayCount = 12;
  m.LastPlayed = filler;  // the last text, at the block's very end
  m.Favorite = true;
  return m;
}

TEST(PackedMedia, GivesBackEveryFieldWhetherUnpackedViewedOrCopied) {
  for (const std::string& filler : {std::string(), std::string(70'000, 'x')}) {
    const MediaFile m = everyField(filler);
    const PackedMedia packed(m);
    EXPECT_EQ(packed.unpack(), m) << filler.size();
    EXPECT_EQ(packed.id(), m.ID);
    EXPECT_EQ(packed.filePath(), m.FilePath);

    const MediaView v = packed.view();
    EXPECT_EQ(v.Title, m.Title);
    EXPECT_EQ(v.Album, "");
    EXPECT_EQ(v.Genre, "Jazz");
    EXPECT_EQ(v.LastPlayed, filler);
    EXPECT_EQ(v.Height, -1);
    EXPECT_EQ(v.FileSize, m.FileSize);
    EXPECT_TRUE(v.Favorite);

    PackedMedia copy(packed);
    PackedMedia assigned(MediaFile{});
    assigned = packed;
    EXPECT_EQ(copy.unpack(), m);
    EXPECT_EQ(assigned.unpack(), m);
    EXPECT_NE(copy.view().FilePath.data(), v.FilePath.data()) << "a copy has its own block";
  }
  EXPECT_EQ(PackedMedia(MediaFile{}).unpack(), MediaFile{});
}

}  // namespace
}  // namespace ostrel
