// The stored layout of library.json and its round trip.
#include <gtest/gtest.h>

#include "backend/library/library.h"
#include "backend/library/library_json.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

MediaFile sampleEntry() {
  MediaFile m;
  m.ID = 7;
  m.FilePath = "/music/AC<DC> & Co/01 \"Thunder\".mp3";
  m.Title = "Thunderstruck";
  m.Artist = "AC/DC";
  m.Album = "The Razors Edge";
  m.Genre = "Rock";
  m.Year = "1990";
  m.Duration = 245.76;
  m.DurationStr = "4:05";
  m.Bitrate = "320 kbps";
  m.Codec = "mp3";
  m.SampleRate = "44100";
  m.Channels = 2;
  m.FileSize = 4096;
  m.MediaType = "audio";
  m.Thumbnail = "/home/u/OstrelMediaPlayer/thumbs/0011223344556677.jpg";
  m.Color = "#e63946";
  m.DateAdded = "2026-03-05T14:07:09+01:00";
  m.DateModified = "2026-03-05T14:07:09+01:00";
  m.PlayCount = 3;
  m.LastPlayed = "2026-03-06T08:00:00Z";
  m.Favorite = true;
  return m;
}

TEST(LibraryStore, NewEmptyStoreSavesExactlyFourKeys) {
  TempFolder dir;
  auto lib = Library::NewLibrary(dir.file("library.json"));
  EXPECT_EQ(lib->NextID, 1);
  EXPECT_EQ(lib->NextPID, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("library.json")));  // nothing written at load
  EXPECT_EQ(lib->Save(), "");
  EXPECT_EQ(readText(dir.file("library.json")),
            "{\n  \"media\": null,\n  \"playlists\": null,\n  \"nextId\": 1,\n  \"nextPid\": 1\n}");
}

TEST(LibraryStore, EntryAndPlaylistLayout) {
  TempFolder dir;
  auto lib = Library::NewLibrary(dir.file("library.json"));
  lib->Media.push_back(sampleEntry());
  lib->MediaNull = false;
  lib->Playlists.push_back({1, "Empty", {}, false, "c", "m"});
  lib->Playlists.push_back({2, "Emptied", {}, true, "c", "m"});
  lib->Playlists.push_back({3, "Two", {7, 7}, false, "c", "m"});
  lib->PlaylistsNull = false;
  lib->NextID = 8;
  lib->NextPID = 4;
  ASSERT_EQ(lib->Save(), "");
  const char* expected = R"({
  "media": [
    {
      "id": 7,
      "filePath": "/music/AC\u003cDC\u003e \u0026 Co/01 \"Thunder\".mp3",
      "title": "Thunderstruck",
      "artist": "AC/DC",
      "album": "The Razors Edge",
      "genre": "Rock",
      "year": "1990",
      "duration": 245.76,
      "durationStr": "4:05",
      "bitrate": "320 kbps",
      "codec": "mp3",
      "width": 0,
      "height": 0,
      "sampleRate": "44100",
      "channels": 2,
      "fileSize": 4096,
      "mediaType": "audio",
      "thumbnail": "/home/u/OstrelMediaPlayer/thumbs/0011223344556677.jpg",
      "color": "#e63946",
      "dateAdded": "2026-03-05T14:07:09+01:00",
      "dateModified": "2026-03-05T14:07:09+01:00",
      "playCount": 3,
      "lastPlayed": "2026-03-06T08:00:00Z",
      "favorite": true
    }
  ],
  "playlists": [
    {
      "id": 1,
      "name": "Empty",
      "trackIds": [],
      "created": "c",
      "modified": "m"
    },
    {
      "id": 2,
      "name": "Emptied",
      "trackIds": null,
      "created": "c",
      "modified": "m"
    },
    {
      "id": 3,
      "name": "Two",
      "trackIds": [
        7,
        7
      ],
      "created": "c",
      "modified": "m"
    }
  ],
  "nextId": 8,
  "nextPid": 4
})";
  EXPECT_EQ(readText(dir.file("library.json")), expected);
}

TEST(LibraryStore, RoundTripKeepsEveryFieldAndTheBytes) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  {
    auto lib = Library::NewLibrary(path);
    MediaFile clip = sampleEntry();
    clip.ID = 8;
    clip.FilePath = "/video/clip.mkv";
    clip.MediaType = "video";
    clip.Width = 1920;
    clip.Height = 1080;
    clip.Title = "Line\nbreak \\ tab\t \xC3\xA9";
    lib->Media = {sampleEntry(), clip};
    lib->MediaNull = false;
    lib->Playlists = {{1, "P", {8, 7}, false, "a", "b"}, {2, "Q", {}, true, "a", "b"}};
    lib->PlaylistsNull = false;
    lib->NextID = 9;
    lib->NextPID = 3;
    ASSERT_EQ(lib->Save(), "");
  }
  std::string first = readText(path);
  auto again = Library::NewLibrary(path);
  ASSERT_EQ(again->Media.size(), 2u);
  EXPECT_EQ(again->Media[0].view().FilePath, sampleEntry().FilePath);
  EXPECT_EQ(again->Media[0].view().Duration, 245.76);
  EXPECT_TRUE(again->Media[0].view().Favorite);
  EXPECT_EQ(again->Media[1].view().Title, "Line\nbreak \\ tab\t \xC3\xA9");
  EXPECT_EQ(again->Media[1].view().Width, 1920);
  EXPECT_EQ(again->Playlists[0].TrackIDs, (std::vector<int64_t>{8, 7}));
  EXPECT_TRUE(again->Playlists[1].TrackIDsNull);
  EXPECT_EQ(again->NextID, 9);
  EXPECT_EQ(again->NextPID, 3);
  EXPECT_EQ(again->indexById.at(8), 1u);
  EXPECT_EQ(again->indexByPath.at("/video/clip.mkv"), 1u);
  ASSERT_EQ(again->Save(), "");
  EXPECT_EQ(readText(path), first);
  EXPECT_TRUE(filesStartingWith(dir.path, "library.json.").empty());  // no temp or bad files left
}

// Large files are decoded while their parsed pages are handed back; every
// entry must still come through intact.
TEST(LibraryStore, LargeLibraryRoundTrip) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  const int64_t n = 15000;
  {
    auto lib = Library::NewLibrary(path);
    for (int64_t id = 1; id <= n; ++id) {
      MediaFile m = sampleEntry();
      m.ID = id;
      m.FilePath = "/music/" + std::to_string(id) + " \\ \"q\" \xC3\xA9.mp3";
      m.PlayCount = id * 3;
      lib->Media.push_back(m);
    }
    lib->MediaNull = false;
    lib->NextID = n + 1;
    ASSERT_EQ(lib->Save(), "");
  }
  ASSERT_GT(std::filesystem::file_size(path), 8u << 20);
  auto lib = Library::NewLibrary(path);
  ASSERT_EQ(lib->Media.size(), static_cast<size_t>(n));
  for (int64_t id = 1; id <= n; ++id) {
    const MediaView m = lib->Media[static_cast<size_t>(id - 1)].view();
    ASSERT_EQ(m.ID, id);
    ASSERT_EQ(m.FilePath, "/music/" + std::to_string(id) + " \\ \"q\" \xC3\xA9.mp3");
    ASSERT_EQ(m.PlayCount, id * 3);
    ASSERT_EQ(m.Thumbnail, sampleEntry().Thumbnail);
  }
  EXPECT_EQ(lib->NextID, n + 1);
  EXPECT_TRUE(filesStartingWith(dir.path, "library.json.").empty());
}

TEST(LibraryStore, EmptyCreatedListsStayEmptyNotNull) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  writeText(path, R"({"media": [], "playlists": [{"id": 1, "name": "x"}], "nextId": 1, "nextPid": 2})");
  auto lib = Library::NewLibrary(path);
  EXPECT_FALSE(lib->MediaNull);
  ASSERT_EQ(lib->Playlists.size(), 1u);
  EXPECT_TRUE(lib->Playlists[0].TrackIDsNull);  // a playlist without the key has no list
  ASSERT_EQ(lib->Save(), "");
  std::string text = readText(path);
  EXPECT_NE(text.find("\"media\": [],"), std::string::npos);
  EXPECT_NE(text.find("\"trackIds\": null,"), std::string::npos);
}

TEST(LibraryStore, DuplicateIdsAndPathsIndexTheFirstEntry) {
  Library lib;
  MediaFile a = sampleEntry(), b = sampleEntry();
  b.FilePath = "/other.mp3";
  lib.Media = {a, b};
  lib.rebuildIndexes();
  EXPECT_EQ(lib.indexById.at(7), 0u);
  EXPECT_EQ(lib.indexByPath.at("/other.mp3"), 1u);
  MediaFile c = sampleEntry();
  c.ID = 9;
  lib.Media.push_back(c);
  lib.indexAppended(2);
  EXPECT_EQ(lib.indexById.at(9), 2u);
  EXPECT_EQ(lib.indexByPath.at(a.FilePath), 0u);
}

TEST(LibraryJson, AnswersForThePageAreCompact) {
  EXPECT_EQ(encodeMediaList(std::nullopt), "null");
  EXPECT_EQ(encodeMediaList(std::vector<MediaFile>{}), "[]");
  std::string one = encodeMediaFile(sampleEntry());
  EXPECT_EQ(one.find('\n'), std::string::npos);
  EXPECT_EQ(one.rfind(R"({"id":7,"filePath":)", 0), 0u);
  PlaylistSummary s{3, "Mix", 0, {}, "c", "m"};
  EXPECT_EQ(encodePlaylistSummaries(std::vector<PlaylistSummary>{s}),
            R"([{"id":3,"name":"Mix","tracks":0,"trackIds":[],"created":"c","modified":"m"}])");
  EXPECT_EQ(encodePlaylistSummaries(std::nullopt), "null");
  EXPECT_EQ(encodeStringList(std::vector<std::string>{"a"}), R"(["a"])");
}

}  // namespace
}  // namespace ostrel
