// Loading library.json: broken files, wrong types, type correction, and
// keeping an unreadable file before the first save replaces it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <random>
#include <set>

#include "backend/library/library.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

struct BadCase {
  const char* name;
  std::string text;
  size_t media;
  int64_t nextId;
  int64_t nextPid;
  bool keptAside;  // the original must survive the first save
};

const std::string kEntry = R"({"id": 4, "filePath": "/m/a.mp3", "mediaType": "audio"})";

std::vector<BadCase> badCases() {
  std::string full = R"({"media": [)" + kEntry + R"(], "playlists": null, "nextId": 5, "nextPid": 2})";
  return {
      {"empty", "", 0, 1, 1, false},
      {"blank", "  \n ", 0, 1, 1, false},
      {"cut off", full.substr(0, full.size() / 2), 0, 1, 1, true},
      {"cut before the end", full.substr(0, full.size() - 1), 1, 5, 1, true},  // "2" may have been "25"
      {"byte-order mark", "\xEF\xBB\xBF" + full, 0, 1, 1, true},
      {"not JSON", "hello world", 0, 1, 1, true},
      {"an array", "[1, 2]", 0, 1, 1, true},
      {"text after the object", full + " {}", 1, 5, 2, true},
      {"counters zero", R"({"nextId": 0, "nextPid": 0})", 0, 1, 1, false},
      {"negative counters", R"({"nextId": -5, "nextPid": -1})", 0, -5, -1, false},
      {"counter as text", R"({"nextId": "9", "nextPid": 3})", 0, 1, 3, true},
      {"counter as fraction", R"({"nextId": 2.5, "nextPid": 3})", 0, 1, 3, true},
      {"media not a list", R"({"media": "lots", "nextId": 2})", 0, 2, 1, true},
      {"entry not an object", R"({"media": [1, )" + kEntry + R"(, null], "nextId": 5})", 1, 5, 1, true},
      {"keys in any case", R"({"MEDIA": [)" + kEntry + R"(], "NextID": 5, "nextpid": 7})", 1, 5, 7, false},
      {"duplicate keys differing in case", R"({"nextId": 5, "NEXTID": 7, "nextPid": 2})", 0, 7, 2, true},
      {"unknown keys", R"({"version": 3, "media": [], "extra": {"a": [1]}, "nextId": 2})", 0, 2, 1, false},
      {"invalid UTF-8 in a text", "{\"media\": [{\"id\": 1, \"filePath\": \"/a\", \"title\": \"a\xFF\"}], \"nextId\": 2}", 1, 2, 1, true},
  };
}

TEST(LibraryLoad, BrokenFilesLoadAndLoseNothingOnDisk) {
  for (const BadCase& c : badCases()) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    std::string path = dir.file("library.json");
    writeText(path, c.text);
    auto lib = Library::NewLibrary(path);
    EXPECT_EQ(lib->Media.size(), c.media);
    EXPECT_EQ(lib->NextID, c.nextId);
    EXPECT_EQ(lib->NextPID, c.nextPid);
    EXPECT_EQ(readText(path), c.text);  // loading never writes (these need no type fix)

    ASSERT_EQ(lib->Save(), "");
    auto aside = filesStartingWith(dir.path, "library.json.bad-");
    ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_EQ(readText(dir.file(aside[0])), c.text);
    }
    // The new file is whole and loads cleanly.
    auto again = Library::NewLibrary(path);
    EXPECT_EQ(again->Media.size(), c.media);
    ASSERT_EQ(again->Save(), "");
    EXPECT_EQ(filesStartingWith(dir.path, "library.json.bad-").size(), c.keptAside ? 1u : 0u);
  }
}

TEST(LibraryLoad, WronglyTypedFieldsKeepTheirDefaultsAndTheRestIsTaken) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  writeText(path, R"({"media": [{"id": 7, "filePath": "/a.mp3", "title": 5, "artist": "X",
    "duration": "long", "width": 1.5, "favorite": 1, "playCount": 3, "mediaType": "audio"}],
    "playlists": [{"id": 2, "name": ["n"], "trackIds": [1, "two", 3, null]}], "nextId": 9})");
  auto lib = Library::NewLibrary(path);
  ASSERT_EQ(lib->Media.size(), 1u);
  const MediaFile m = lib->Media[0].unpack();
  EXPECT_EQ(m.ID, 7);
  EXPECT_EQ(m.FilePath, "/a.mp3");
  EXPECT_EQ(m.Title, "");
  EXPECT_EQ(m.Artist, "X");
  EXPECT_EQ(m.Duration, 0);
  EXPECT_EQ(m.Width, 0);
  EXPECT_FALSE(m.Favorite);
  EXPECT_EQ(m.PlayCount, 3);
  ASSERT_EQ(lib->Playlists.size(), 1u);
  EXPECT_EQ(lib->Playlists[0].Name, "");
  EXPECT_EQ(lib->Playlists[0].TrackIDs, (std::vector<int64_t>{1, 0, 3, 0}));
  EXPECT_EQ(lib->NextID, 9);
}

TEST(LibraryLoad, MissingFileStartsEmptyAndWritesNothing) {
  TempFolder dir;
  std::string path = dir.file("sub/library.json");
  auto lib = Library::NewLibrary(path);
  EXPECT_TRUE(lib->Media.empty());
  EXPECT_TRUE(lib->MediaNull);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(lib->Save(), "");  // creates the missing folder
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(LibraryLoad, MediaTypesAreCorrectedFromTheExtensionAndSavedAtOnce) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  writeText(path, R"({"media": [
    {"id": 1, "filePath": "/a/Song.MP3", "mediaType": "video", "width": 640, "height": 480},
    {"id": 2, "filePath": "/a/film.mkv", "mediaType": "audio", "width": 640, "height": 480},
    {"id": 3, "filePath": "/a/notes.txt", "mediaType": "video", "width": 1, "height": 1},
    {"id": 4, "filePath": "/a/voice.webm", "mediaType": "audio", "codec": "opus"}],
    "nextId": 5})");
  auto lib = Library::NewLibrary(path);
  ASSERT_EQ(lib->Media.size(), 4u);
  // Read, and found to hold sound only: stays audio.
  EXPECT_EQ(lib->Media[3].view().MediaType, "audio");
  EXPECT_EQ(lib->Media[0].view().MediaType, "audio");
  EXPECT_EQ(lib->Media[0].view().Width, 0);
  EXPECT_EQ(lib->Media[0].view().Height, 0);
  EXPECT_EQ(lib->Media[1].view().MediaType, "video");
  EXPECT_EQ(lib->Media[1].view().Width, 640);
  EXPECT_EQ(lib->Media[2].view().MediaType, "video");
  EXPECT_EQ(lib->Media[2].view().Width, 1);
  auto reread = Library::NewLibrary(path);  // the correction reached the file
  EXPECT_EQ(reread->Media[0].view().MediaType, "audio");
  EXPECT_EQ(reread->Media[1].view().MediaType, "video");
  EXPECT_FALSE(reread->reconcileMediaTypes());
}

TEST(LibraryLoad, UnreadableFileIsKeptBeforeTheFirstSave) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  writeText(path, R"({"media": [], "nextId": 3})");
  chmod(path.c_str(), 0);
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  auto lib = Library::NewLibrary(path);
  EXPECT_EQ(lib->NextID, 1);
  ASSERT_EQ(lib->Save(), "");
  auto aside = filesStartingWith(dir.path, "library.json.bad-");
  ASSERT_EQ(aside.size(), 1u);
}

TEST(LibraryLoad, SaveRefusesToOverwriteWhatItCouldNotKeep) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  writeText(path, "{ broken");
  auto lib = Library::NewLibrary(path);
  // Remove the file and put a folder in its place: it cannot be set aside by
  // renaming a regular file, and the save must report that, not write.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_NE(lib->Save(), "");
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(LibraryLoad, SetAsideNamesNeverCollide) {
  TempFolder dir;
  std::string path = dir.file("library.json");
  for (int i = 0; i < 3; ++i) {
    writeText(path, "garbage " + std::to_string(i));
    auto lib = Library::NewLibrary(path);
    ASSERT_EQ(lib->Save(), "");
  }
  auto aside = filesStartingWith(dir.path, "library.json.bad-");
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> texts;
  for (const auto& name : aside) texts.insert(readText(dir.file(name)));
  EXPECT_EQ(texts.size(), 3u);
}

// Large files of garbage load without a crash; one that does not even start
// like an object is refused without being read whole.
TEST(LibraryLoad, HugeGarbageFiles) {
  const size_t size = 64u << 20;
  std::mt19937_64 rng(42);
  std::string garbage(size, '\0');
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint64_t r = rng();
    std::memcpy(&garbage[i], &r, 8);
  }
  for (char first : {'x', '{'}) {
    SCOPED_TRACE(first);
    TempFolder dir;
    std::string path = dir.file("library.json");
    garbage[0] = first;
    writeText(path, garbage);
    auto lib = Library::NewLibrary(path);
    EXPECT_TRUE(lib->Media.empty());
    EXPECT_EQ(lib->NextID, 1);
    ASSERT_EQ(lib->Save(), "");
    auto aside = filesStartingWith(dir.path, "library.json.bad-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(dir.file(aside[0])), size);
  }
}

TEST(MediaExtensions, RuleAndSets) {
  struct Case {
    const char* path;
    const char* ext;
    bool media;
  } cases[] = {
      {"/music/Song.MP3", ".mp3", true},     {"/music/.mp3", ".mp3", true},
      {"/a.b/file", "", false},             {"C:\\dir.mkv\\file", "", false},
      {"C:\\Videos\\Clip.MkV", ".mkv", true}, {"archive.tar.GZ", ".gz", false},
      {"noext", "", false},                 {"/x/y.", ".", false},
      {"/x/clip.ts", ".ts", true},          {"/x/Song.\xC3\x89", ".\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mediaExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(isSupportedMedia(c.path), c.media) << c.path;
  }
  int video = 0, audio = 0;
  for (const char* e : {".mp4", ".mkv", ".avi", ".mov", ".wmv", ".flv", ".webm", ".m4v", ".mpg",
                        ".mpeg", ".3gp", ".ts"}) {
    video += isVideoExtension(e) && !isAudioExtension(e);
  }
  for (const char* e : {".mp3", ".flac", ".wav", ".ogg", ".aac", ".wma", ".m4a", ".opus"}) {
    audio += isAudioExtension(e) && !isVideoExtension(e);
  }
  EXPECT_EQ(video, 12);  // the original sets are all still there
  EXPECT_EQ(audio, 8);
  for (const char* e : {".oga", ".aif", ".aiff", ".m4b", ".wv", ".ape", ".mpc"}) {
    EXPECT_TRUE(isAudioExtension(e)) << e;
  }
  for (std::string_view e : videoExtensions) EXPECT_FALSE(isAudioExtension(e)) << e;
  for (const char* e : {".jpg", ".png", ".webp"}) {
    EXPECT_FALSE(isSupportedMedia(std::string("/p/a") + e)) << e;  // pictures are no entries
  }
  EXPECT_FALSE(isAudioExtension("mp3"));
  EXPECT_FALSE(isVideoExtension(".MP4"));  // the sets hold lower case only
}

TEST(LibraryPath, UnderTheHomeFolder) {
  std::string saved = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/tmp/somebody", 1);
  EXPECT_EQ(libraryPath(), "/tmp/somebody/OstrelMediaPlayer/library.json");
  setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace ostrel
