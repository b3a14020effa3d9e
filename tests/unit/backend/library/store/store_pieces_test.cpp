// Reading library.json a window at a time must give exactly what reading
// the whole text gives, or hand the file back to the whole-text reader.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "backend/library/library.h"
#include "backend/library/library_json.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

// A library whose texts hold what could fool a reader that cuts lines: a
// quoted brace and bracket, escaped line breaks, non-ASCII letters, and one
// title far longer than the smallest window.
std::string storedLibrary() {
  Library lib;
  lib.MediaNull = false;
  lib.PlaylistsNull = false;
  for (int i = 1; i <= 120; ++i) {
    MediaFile m;
    m.ID = i;
    m.FilePath = "/music/Band " + std::to_string(i % 7) + "/" + std::to_string(i) + " - Song.mp3";
    m.Title = i == 40 ? std::string(3000, 'x') : "Song \"}\\n    },\" " + std::to_string(i);
    m.Artist = i % 3 ? "Björk & Sigur Rós" : "Line\nBreak";
    m.Album = "Album ]\n  ]";
    m.Duration = 100.5 + i;
    m.FileSize = 1000 * i;
    m.MediaType = "audio";
    m.PlayCount = i % 5;
    m.Favorite = i % 2;
    lib.Media.push_back(m);
  }
  for (int p = 1; p <= 3; ++p) {
    Playlist pl;
    pl.ID = p;
    pl.Name = "Mix " + std::to_string(p);
    pl.TrackIDs = {1, 2, p};
    pl.TrackIDsNull = false;
    lib.Playlists.push_back(pl);
  }
  lib.NextID = 121;
  lib.NextPID = 4;
  return encodeLibrary(lib);
}

struct Decoded {
  std::optional<LibraryDecode> result;
  std::string stored;  // the store written back, to compare every field
};

Decoded wholeText(const std::string& text) {
  Library lib;
  simdjson::padded_string padded(text);
  LibraryDecode r = decodeLibrary(padded, lib);
  return {r, encodeLibrary(lib)};
}

Decoded inPieces(const std::string& path, size_t window) {
  Library lib;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  std::optional<LibraryDecode> r = decodeLibraryInPieces(fd, lib, window);
  ::close(fd);
  return {r, r ? encodeLibrary(lib) : ""};
}

std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
  size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

enum class Reader { Pieces, Whole, Either };

struct LayoutCase {
  const char* name;
  std::function<std::string(const std::string&)> change;
  Reader reader;  // which reader must take the file
};

TEST(LibraryInPieces, GivesWhatTheWholeTextGivesOrHandsItBack) {
  const std::string stored = storedLibrary();
  const std::string entry60 = "\"id\": 60,";
  const std::vector<LayoutCase> cases = {
      {"as written", [](const std::string& s) { return s; }, Reader::Pieces},
      {"lines ended by CR LF", [](const std::string& s) { return replaceAll(s, "\n", "\r\n"); },
       Reader::Pieces},
      {"invalid UTF-8 in an entry halfway",
       [&](const std::string& s) { return replaceFirst(s, entry60, entry60 + " \"genre\": \"a\xFF\","); },
       Reader::Pieces},
      {"a number among the entries",
       [](const std::string& s) { return replaceFirst(s, "\n    {\n      \"id\": 30,", "\n    7,\n    {\n      \"id\": 30,"); },
       Reader::Pieces},
      {"a wrongly typed field",
       [&](const std::string& s) { return replaceFirst(s, "\"fileSize\": 50000", "\"fileSize\": \"big\""); },
       Reader::Pieces},
      {"the entry list given twice",
       [](const std::string& s) { return replaceFirst(s, "\"nextId\"", "\"MEDIA\": [],\n  \"nextId\""); },
       Reader::Pieces},
      {"an empty entry list",
       [](const std::string& s) { return s.substr(0, s.find('[') + 1) + s.substr(s.find("\n  ],") + 3); },
       Reader::Pieces},
      {"unknown object inside an entry closing like one",
       [&](const std::string& s) { return replaceFirst(s, entry60, entry60 + " \"x\": {\n    },"); },
       Reader::Either},
      {"text after the object", [](const std::string& s) { return s + " {}"; }, Reader::Whole},
      {"cut short inside the list", [](const std::string& s) { return s.substr(0, s.size() / 2); },
       Reader::Whole},
      {"a comma closing the list", [](const std::string& s) { return replaceFirst(s, "\n  ],", "\n  ],,"); },
       Reader::Whole},
      {"compact text", [](const std::string& s) { return replaceAll(replaceAll(s, "\n", ""), "  ", ""); },
       Reader::Whole},
      {"playlists first",
       [](const std::string& s) { return replaceFirst(s, "\"media\"", "\"playlists\": null,\n  \"media\""); },
       Reader::Whole},
      {"the entry list null",
       [](const std::string& s) { return "{\n  \"media\": null" + s.substr(s.find("\n  ],") + 4); },
       Reader::Whole},
  };
  TempFolder dir;
  for (const LayoutCase& c : cases) {
    const std::string text = c.change(stored);
    const std::string path = dir.file("library.json");
    writeText(path, text);
    const Decoded whole = wholeText(text);
    for (size_t window : {64u, 700u, 5000u, 1u << 20}) {
      SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
      const Decoded pieces = inPieces(path, window);
      if (c.reader != Reader::Either) {
        EXPECT_EQ(pieces.result.has_value(), c.reader == Reader::Pieces);
      }
      if (!pieces.result) continue;
      EXPECT_EQ(pieces.result, whole.result);
      EXPECT_EQ(pieces.stored, whole.stored);
    }
  }
}

TEST(LibraryInPieces, TheStoreLoadsTheSameThroughEitherReader) {
  // Through the store's own load, which reads in pieces and falls back.
  TempFolder dir;
  const std::string path = dir.file("library.json");
  const std::string text = storedLibrary();
  writeText(path, text);
  auto lib = Library::NewLibrary(path);
  EXPECT_EQ(lib->Media.size(), 120u);
  EXPECT_EQ(lib->Media[39].view().Title, std::string(3000, 'x'));
  auto found = lib->GetMediaByPaths({"/music/Band 2/9 - Song.mp3"});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ID, 9);
  EXPECT_EQ(encodeLibrary(*lib), text);
  ASSERT_EQ(lib->Save(), "");
  EXPECT_TRUE(filesStartingWith(dir.path, "library.json.bad-").empty());
}

}  // namespace
}  // namespace ostrel
