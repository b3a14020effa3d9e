// Damaged stored files at start-up: what is whole is recovered, the rest is
// kept aside, and the user is told in one line each.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "app/startup/startup.h"
#include "app/tasks/tasks.h"
#include "backend/library/library_json.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

struct HomeGuard {
  std::string saved;
  explicit HomeGuard(const std::string& home) {
    if (const char* h = getenv("HOME")) saved = h;
    setenv("HOME", home.c_str(), 1);
  }
  ~HomeGuard() { setenv("HOME", saved.c_str(), 1); }
};

// Starts as the player does and answers what getStartupNotices would.
std::vector<std::string> start(CoreState& core) {
  core = startCore();
  Tasks tasks(1);
  loadLibraryInBackground(*core.library, tasks, *core.notices);
  tasks.shutdown();
  return core.notices->all();
}

// Ten entries and a playlist in the layout the player writes.
std::string storedLibrary() {
  Library lib;
  for (int64_t id = 1; id <= 10; ++id) {
    MediaFile m;
    m.ID = id;
    m.FilePath = "/music/song" + std::to_string(id + 10) + ".mp3";
    m.Title = "Song " + std::to_string(id + 10);
    m.MediaType = "audio";
    lib.Media.emplace_back(m);
  }
  lib.MediaNull = false;
  lib.Playlists.push_back({7, "Mix", {1, 2}, false, "", ""});
  lib.PlaylistsNull = false;
  lib.NextID = 11;
  lib.NextPID = 8;
  return encodeLibrary(lib);
}

std::string entry(int64_t id, const std::string& path, const std::string& title = "t") {
  return R"({"id": )" + std::to_string(id) + R"(, "filePath": ")" + path + R"(", "title": ")" +
         title + R"(", "mediaType": "audio"})";
}

TEST(DamagedFiles, LibraryEntriesAreRecoveredCountedAndReported) {
  const std::string stored = storedLibrary();
  const std::string huge(70 * 1024, 'x');
  struct Case {
    const char* name;
    std::string text;
    size_t recovered;  // -1: a whole file, no notice
    int64_t nextId;
    int64_t nextPid;
    size_t playlists;
  } cases[] = {
      {"the first half of a stored file", stored.substr(0, stored.size() / 2), 5, 6, 1, 0},
      {"cut inside the playlists", stored.substr(0, stored.find("\"Mix\"")), 10, 11, 1, 0},
      {"cut before the counters", stored.substr(0, stored.find("\"nextId\"")), 10, 11, 8, 1},
      {"wrong shapes",
       R"({"media": [{"id": "x", "filePath": 7}, )" + entry(2, "/b.mp3") +
           R"(, {"filePath": "/c.mp3"}, {"id": 3}, {"id": 4, "filePath": ""}, 5], "nextId": 9})",
       1, 9, 1, 0},
      {"duplicate ids and paths",
       R"({"media": [)" + entry(1, "/a.mp3") + ", " + entry(1, "/b.mp3") + ", " + entry(2, "/a.mp3") +
           ", " + entry(3, "/c.mp3") + R"(], "nextId": 2})",
       2, 4, 1, 0},
      {"a text over 64 KiB",
       R"({"media": [)" + entry(1, "/a.mp3", huge) + ", " + entry(2, "/b.mp3") + R"(], "nextId": 3})",
       1, 3, 1, 0},
      {"broken in the middle",
       R"({"media": [)" + entry(1, "/a.mp3") + ", " + entry(2, "/b.mp3") + R"(, {"id": 3, "filePath" 7}, )" +
           entry(4, "/d.mp3") + "]}",
       3, 5, 1, 0},
      {"not JSON at all", "{ this is not a library", 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    HomeGuard guard(home.path);
    const std::string folder = home.file("OstrelMediaPlayer");
    std::filesystem::create_directories(folder);
    writeText(folder + "/library.json", c.text);
    CoreState core;
    std::vector<std::string> notices = start(core);
    std::vector<std::string> aside = filesStartingWith(folder, "library.json.bad-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(folder + "/" + aside[0]), c.text);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Your library file was damaged. " + std::to_string(c.recovered) +
                              " of its entries were recovered; the damaged file was kept as " + aside[0]);
    EXPECT_EQ(core.library->Media.size(), c.recovered);
    EXPECT_EQ(core.library->NextID, c.nextId);
    EXPECT_EQ(core.library->NextPID, c.nextPid);
    EXPECT_EQ(core.library->Playlists.size(), c.playlists);

    // What was recovered is already on disk, whole: the next start says nothing.
    CoreState again;
    EXPECT_EQ(start(again), std::vector<std::string>{});
    EXPECT_EQ(again.library->Media.size(), c.recovered);
    EXPECT_EQ(again.library->NextID, c.nextId);
    EXPECT_EQ(filesStartingWith(folder, "library.json.bad-").size(), 1u);
  }
}

TEST(DamagedFiles, AWholeLibraryIsNeitherMovedNorReported) {
  TempFolder home;
  HomeGuard guard(home.path);
  const std::string folder = home.file("OstrelMediaPlayer");
  std::filesystem::create_directories(folder);
  writeText(folder + "/library.json", storedLibrary());
  CoreState core;
  EXPECT_EQ(start(core), std::vector<std::string>{});
  EXPECT_EQ(core.library->Media.size(), 10u);
  EXPECT_EQ(readText(folder + "/library.json"), storedLibrary());
}

TEST(DamagedFiles, SettingsDamagedOrHugeAreSetAsideAtOnceAndReported) {
  struct Case {
    const char* name;
    std::string text;
    off_t size;  // grown to this, sparse, when set
  } cases[] = {
      {"cut off", R"({"volume": 0.5, "theme": "da)", 0},
      {"two gigabytes", "{", off_t{2} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    HomeGuard guard(home.path);
    const std::string folder = home.file("OstrelMediaPlayer");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/settings.json";
    writeText(path, c.text);
    if (c.size) ASSERT_EQ(truncate(path.c_str(), c.size), 0);
    const auto began = std::chrono::steady_clock::now();
    CoreState core = startCore();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    std::vector<std::string> aside = filesStartingWith(folder, "settings.json.bad-");
    ASSERT_EQ(aside.size(), 1u);
    core.notices->finish();  // no library to wait for here
    EXPECT_EQ(core.notices->all(),
              std::vector<std::string>{"Your settings file was damaged, so some settings were reset; "
                                       "the damaged file was kept as " + aside[0]});
    EXPECT_EQ(core.settings->get().Theme, "ostrel");
    EXPECT_EQ(SettingsStore(path).get().Theme, "ostrel");  // the defaults were written in its place
  }
}

}  // namespace
}  // namespace ostrel
