#include <gtest/gtest.h>

#include <functional>

#include "store_fixture.h"

using namespace ostrel;
using P = StoreFixture;
using Ids = std::vector<int64_t>;

TEST_F(P, CreateListAndCounters) {
  EXPECT_FALSE(lib->GetPlaylists());
  EXPECT_EQ(lib->CreatePlaylist("One"), 1);
  EXPECT_EQ(lib->CreatePlaylist(""), 2);  // the store takes any name
  EXPECT_EQ(lib->CreatePlaylist("One"), 3);
  auto lists = *lib->GetPlaylists();
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].name, "One");
  EXPECT_EQ(lists[0].tracks, 0);
  EXPECT_TRUE(lists[0].trackIds.empty());
  EXPECT_FALSE(lists[0].created.empty());
  EXPECT_NE(saved().find("\"trackIds\": []"), std::string::npos);
  lib->ClearLibrary();
  EXPECT_EQ(lib->CreatePlaylist("again"), 1);
}

TEST_F(P, DuplicatesMissingIdsAndRemoval) {
  int64_t a = put(entry("A")), b = put(entry("B"));
  int64_t pl = lib->CreatePlaylist("mix");
  lib->AddToPlaylist(pl, a);
  lib->AddToPlaylist(pl, b);
  lib->AddToPlaylist(pl, a);
  lib->AddToPlaylist(pl, 77);  // no such entry: kept, counted, passed over
  EXPECT_EQ(lib->GetPlaylists()->at(0).tracks, 4);
  EXPECT_EQ(ids(lib->GetPlaylistTracks(pl)), (Ids{a, b, a}));
  lib->RemoveFromPlaylist(pl, a);
  EXPECT_EQ(lib->GetPlaylists()->at(0).trackIds, (Ids{b, a, 77}));
  lib->ReorderPlaylist(pl, {77, 5, a, a});
  EXPECT_EQ(lib->GetPlaylists()->at(0).trackIds, (Ids{77, 5, a, a}));
  EXPECT_EQ(ids(lib->GetPlaylistTracks(pl)), (Ids{a, a}));
  lib->ReorderPlaylist(pl, {77});
  EXPECT_FALSE(lib->GetPlaylistTracks(pl));
  EXPECT_FALSE(lib->GetPlaylistTracks(999));
}

TEST_F(P, ChangesToUnknownPlaylistsStillSave) {
  int64_t pl = lib->CreatePlaylist("keep");
  auto before = *lib->GetPlaylists();
  struct Op {
    const char* name;
    std::function<void()> run;
  } ops[] = {
      {"rename", [&] { lib->RenamePlaylist(99, "x"); }},
      {"delete", [&] { lib->DeletePlaylist(99); }},
      {"add", [&] { lib->AddToPlaylist(99, 1); }},
      {"remove", [&] { lib->RemoveFromPlaylist(99, 1); }},
      {"reorder", [&] { lib->ReorderPlaylist(99, {1}); }},
  };
  for (auto& op : ops) {
    forget();
    op.run();
    EXPECT_TRUE(written()) << op.name;
    auto after = *lib->GetPlaylists();
    ASSERT_EQ(after.size(), 1u) << op.name;
    EXPECT_EQ(after[0].name, "keep") << op.name;
    EXPECT_EQ(after[0].modified, before[0].modified) << op.name;
  }
  lib->RenamePlaylist(pl, "new");
  EXPECT_EQ(lib->GetPlaylists()->at(0).name, "new");
  lib->DeletePlaylist(pl);
  EXPECT_FALSE(lib->GetPlaylists());
  EXPECT_NE(saved().find("\"playlists\": []"), std::string::npos);
}

TEST_F(P, RemovingAnEntryStripsItEverywhere) {
  int64_t a = put(entry("A")), b = put(entry("B"));
  int64_t p1 = lib->CreatePlaylist("1"), p2 = lib->CreatePlaylist("2");
  lib->AddToPlaylist(p1, a);
  lib->AddToPlaylist(p1, a);
  lib->AddToPlaylist(p2, a);
  lib->AddToPlaylist(p2, b);
  std::string modified = lib->GetPlaylists()->at(0).modified;
  lib->RemoveMediaByID(a);
  auto lists = *lib->GetPlaylists();
  EXPECT_TRUE(lists[0].trackIds.empty());
  EXPECT_EQ(lists[0].modified, modified);
  EXPECT_EQ(lists[1].trackIds, (Ids{b}));
  EXPECT_NE(saved().find("\"trackIds\": null"), std::string::npos);
  EXPECT_EQ(ids(lib->GetAllMedia()), (Ids{b}));
  EXPECT_EQ(lib->GetMediaByID(b)->Title, "B");  // the index follows the shift

  forget();
  lib->RemoveMediaByID(12345);  // no entry: playlists rewritten all the same
  EXPECT_TRUE(written());
}

TEST_F(P, ExportM3U) {
  MediaFile m = entry("Song", "A, B");
  m.Duration = 215.9;
  m.FilePath = "/music/A B/Song.mp3";
  int64_t a = put(m);
  MediaFile nameless = entry("Solo, live");
  nameless.FilePath = "/music/solo.mp3";
  int64_t b = put(nameless);
  int64_t pl = lib->CreatePlaylist("x");
  lib->AddToPlaylist(pl, a);
  lib->AddToPlaylist(pl, 404);
  lib->AddToPlaylist(pl, b);
  EXPECT_EQ(lib->ExportPlaylistM3U8(pl),
            "#EXTM3U\n#EXTINF:215,A\\, B - Song\n/music/A B/Song.mp3\n"
            "#EXTINF:0, - Solo\\, live\n/music/solo.mp3");
  EXPECT_EQ(lib->ExportPlaylistM3U8(lib->CreatePlaylist("empty")), "#EXTM3U");
  EXPECT_EQ(lib->ExportPlaylistM3U8(999), "");
}

TEST_F(P, ExportLineBreaksInTagsOrPathsCannotAddLines) {
  MediaFile m = entry("Title\n/etc/passwd", "Art\r\nist");
  m.FilePath = "/music/odd\nname #1.mp3";
  int64_t a = put(m);
  int64_t pl = lib->CreatePlaylist("x");
  lib->AddToPlaylist(pl, a);
  EXPECT_EQ(lib->ExportPlaylistM3U8(pl),
            "#EXTM3U\n#EXTINF:0,Art  ist - Title /etc/passwd\n"
            "file:///music/odd%0Aname%20%231.mp3");
}
