#include <gtest/gtest.h>

#include "store_fixture.h"

using namespace ostrel;
using Q = StoreFixture;
using Ids = std::vector<int64_t>;

TEST_F(Q, EmptyLibraryGivesEmptyListsOrAbsent) {
  ASSERT_TRUE(lib->GetAllMedia().has_value());
  EXPECT_TRUE(lib->GetAllMedia()->empty());
  ASSERT_TRUE(lib->GetRecentlyAdded(50).has_value());
  EXPECT_TRUE(lib->GetRecentlyAdded(50)->empty());
  EXPECT_FALSE(lib->GetMediaByType("audio"));
  EXPECT_FALSE(lib->GetMediaByArtist("x"));
  EXPECT_FALSE(lib->SearchMedia(""));
  EXPECT_FALSE(lib->GetArtists());
  EXPECT_FALSE(lib->GetAlbums());
  EXPECT_FALSE(lib->GetGenres());
  EXPECT_FALSE(lib->GetRecentlyPlayed(50));
  EXPECT_FALSE(lib->GetMostPlayed(50));
  EXPECT_FALSE(lib->GetFavorites());
  EXPECT_FALSE(lib->GetMediaByID(1));
}

TEST_F(Q, ExactTypeAndFoldedNames) {
  int64_t a = put(entry("t1", "ABBA", "Arrival", "Pop"));
  int64_t b = put(entry("t2", "Björk", "Homogenic", "Electronic"));
  MediaFile v = entry("v", "abba");
  v.MediaType = "video";
  int64_t c = put(v);
  EXPECT_EQ(ids(lib->GetMediaByType("audio")), (Ids{a, b}));
  EXPECT_FALSE(lib->GetMediaByType("Audio"));
  EXPECT_EQ(ids(lib->GetMediaByArtist("abba")), (Ids{a, c}));
  EXPECT_EQ(ids(lib->GetMediaByArtist("BJÖRK")), (Ids{b}));
  EXPECT_EQ(ids(lib->GetMediaByAlbum("homogenic")), (Ids{b}));
  EXPECT_EQ(ids(lib->GetMediaByGenre("POP")), (Ids{a}));
  EXPECT_FALSE(lib->GetMediaByArtist("abb"));
}

TEST_F(Q, SearchLooksInTitleArtistAlbumGenreOnly) {
  int64_t a = put(entry("Lovely Day", "Bill Withers"));
  int64_t b = put(entry("x", "", "", "Love Songs"));
  MediaFile inPath = entry("nothing");
  inPath.FilePath = "/music/love/nothing.mp3";
  inPath.Year = "love";
  put(inPath);
  int64_t d = put(entry("y", "", "ÉCOLE"));
  EXPECT_EQ(ids(lib->SearchMedia("LOVE")), (Ids{a, b}));
  EXPECT_EQ(ids(lib->SearchMedia("école")), (Ids{d}));
  // Letters outside ASCII whose lower case is ASCII: the Kelvin sign.
  int64_t e = put(entry("\xe2\x84\xaaing"));
  EXPECT_EQ(ids(lib->SearchMedia("KING")), (Ids{e}));
  EXPECT_EQ(ids(lib->SearchMedia("")).size(), 5u);
  EXPECT_FALSE(lib->SearchMedia("zzz"));
}

TEST_F(Q, DistinctValuesSortedByBytes) {
  put(entry("1", "b"));
  put(entry("2", "A"));
  put(entry("3", ""));
  put(entry("4", "b"));
  put(entry("5", "Zed"));
  put(entry("6", "abc"));
  put(entry("7", "ABBA"));
  put(entry("8", "Abba"));
  EXPECT_EQ(*lib->GetArtists(), (std::vector<std::string>{"A", "ABBA", "Abba", "Zed", "abc", "b"}));
  EXPECT_FALSE(lib->GetAlbums());
}

TEST_F(Q, RankedListsAndLimits) {
  std::vector<int64_t> all;
  for (int i = 0; i < 70; ++i) {
    MediaFile m = entry("t" + std::to_string(i));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2026-01-01T00:%02d:00Z", i % 60);
    m.DateAdded = stamp;
    if (i < 60) {
      m.PlayCount = i + 1;
      m.LastPlayed = stamp;
    }
    all.push_back(put(m));
  }
  auto most = *lib->GetMostPlayed(50);
  ASSERT_EQ(most.size(), 50u);
  EXPECT_EQ(most.front().PlayCount, 60);
  EXPECT_EQ(most.back().PlayCount, 11);
  EXPECT_EQ(lib->GetMostPlayed(0)->size(), 60u);
  EXPECT_EQ(lib->GetMostPlayed(-1)->size(), 60u);
  EXPECT_EQ(lib->GetRecentlyPlayed(0)->size(), 60u);
  EXPECT_EQ(lib->GetRecentlyPlayed(1)->front().LastPlayed, "2026-01-01T00:59:00Z");
  auto recent = *lib->GetRecentlyAdded(5);
  ASSERT_EQ(recent.size(), 5u);
  for (size_t i = 1; i < recent.size(); ++i) EXPECT_GE(recent[i - 1].DateAdded, recent[i].DateAdded);
  EXPECT_EQ(lib->GetRecentlyAdded(1000)->size(), 70u);
}

TEST_F(Q, ResultsAreCopies) {
  int64_t a = put(entry("Song"));
  auto got = lib->GetMediaByID(a);
  ASSERT_TRUE(got);
  got->Title = "changed";
  EXPECT_EQ(lib->GetMediaByID(a)->Title, "Song");
}

TEST_F(Q, RecordPlayAndFavoriteSaveOnlyForKnownIds) {
  int64_t a = put(entry("Song"));
  lib->RecordPlay(999);
  lib->ToggleFavorite(999);
  EXPECT_FALSE(written());

  lib->RecordPlay(a);
  ASSERT_TRUE(written());
  std::string first = lib->GetMediaByID(a)->LastPlayed;
  lib->RecordPlay(a);
  auto m = *lib->GetMediaByID(a);
  EXPECT_EQ(m.PlayCount, 2);
  EXPECT_GE(m.LastPlayed, first);
  EXPECT_NE(saved().find("\"playCount\": 2"), std::string::npos);

  forget();
  lib->ToggleFavorite(a);
  EXPECT_TRUE(lib->GetMediaByID(a)->Favorite);
  EXPECT_TRUE(written());
  EXPECT_EQ(ids(lib->GetFavorites()), (Ids{a}));
  forget();
  lib->ToggleFavorite(a);
  EXPECT_FALSE(lib->GetMediaByID(a)->Favorite);
  EXPECT_TRUE(written());
}

TEST_F(Q, SetThumbnailMatchesPathExactlyAndDoesNotSave) {
  MediaFile m = entry("Song");
  m.FilePath = "/Music/Song.mp3";
  int64_t a = put(m);
  lib->SetThumbnail("/music/song.mp3", "/thumbs/x.jpg");
  EXPECT_EQ(lib->GetMediaByID(a)->Thumbnail, "");
  lib->SetThumbnail("/Music/Song.mp3", "/thumbs/x.jpg");
  EXPECT_EQ(lib->GetMediaByID(a)->Thumbnail, "/thumbs/x.jpg");
  EXPECT_FALSE(written());
}
