#include "backend/settings/settings.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

const char* kDefaultFile = R"({
  "theme": "ostrel",
  "language": "en",
  "volume": 0.8,
  "isMuted": false,
  "windowWidth": 1380,
  "windowHeight": 920,
  "windowX": 0,
  "windowY": 0,
  "isMaximized": false,
  "libraryFolders": [],
  "lastOpenFolder": "",
  "eqPreset": "flat",
  "eqBands": [
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0
  ],
  "shuffleOn": false,
  "repeatMode": "none",
  "visualizerMode": 0,
  "layout": "grid",
  "sortField": "dateAdded",
  "sortDir": "desc",
  "visualizerOn": true
})";

TEST(Settings, MissingFileGivesTheDefaults) {
  TempFolder dir;
  SettingsStore store(dir.file("settings.json"));
  EXPECT_EQ(encodeSettings(store.get()), kDefaultFile);
  EXPECT_FALSE(std::filesystem::exists(dir.file("settings.json")));
}

struct LoadCase {
  const char* name;
  std::string text;
  std::function<void(const Settings&)> check;
  bool keptAside;
};

TEST(Settings, ReadingRules) {
  Settings d = DefaultSettings();
  std::vector<LoadCase> cases = {
      {"one key", R"({"volume": 0.5})",
       [&](const Settings& s) {
         EXPECT_EQ(s.Volume, 0.5);
         EXPECT_EQ(s.Theme, "ostrel");
         EXPECT_EQ(s.EQBands.size(), 10u);
       },
       false},
      {"wrong type", R"({"theme": 5, "volume": 0.3})",
       [&](const Settings& s) {
         EXPECT_EQ(s.Theme, "ostrel");
         EXPECT_EQ(s.Volume, 0.3);
       },
       true},
      {"bad band", R"({"eqBands": [1, "x", 3, 0, 0, 0, 0, 0, 0, 0]})",
       [&](const Settings& s) { EXPECT_EQ(s.EQBands, (std::vector<double>{1, 0, 3, 0, 0, 0, 0, 0, 0, 0})); },
       true},
      {"null lists", R"({"eqBands": null, "libraryFolders": null})",
       [&](const Settings& s) {
         EXPECT_FALSE(s.EQBandsNull);  // ten bands or none: the default's ten
         EXPECT_EQ(s.EQBands, d.EQBands);
         EXPECT_TRUE(s.LibraryFoldersNull);
       },
       false},
      {"keys in any case, later wins", R"({"THEME": "dark", "Theme": "light", "VOLUME": 1})",
       [&](const Settings& s) {
         EXPECT_EQ(s.Theme, "light");
         EXPECT_EQ(s.Volume, 1);
       },
       false},
      {"integer field given a fraction", R"({"windowWidth": 800.5, "visualizerMode": 2})",
       [&](const Settings& s) {
         EXPECT_EQ(s.WindowWidth, 1380);
         EXPECT_EQ(s.VisualizerMode, 2);
       },
       true},
      {"cut off", R"({"volume": 0.5, "theme": "da)",
       [&](const Settings& s) { EXPECT_EQ(encodeSettings(s), kDefaultFile); }, true},
      {"byte-order mark", "\xEF\xBB\xBF{\"volume\": 0.5}",
       [&](const Settings& s) { EXPECT_EQ(encodeSettings(s), kDefaultFile); }, true},
      {"not an object", "[1]",
       [&](const Settings& s) { EXPECT_EQ(encodeSettings(s), kDefaultFile); }, true},
      {"empty", "", [&](const Settings& s) { EXPECT_EQ(encodeSettings(s), kDefaultFile); }, false},
      {"values out of bounds fall back, the file is not damaged", R"({"language": "fa", "volume": 3, "theme": "dark"})",
       [&](const Settings& s) {
         EXPECT_EQ(s.Language, "en");
         EXPECT_EQ(s.Volume, 0.8);
         EXPECT_EQ(s.Theme, "dark");
       },
       false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    std::string path = dir.file("settings.json");
    writeText(path, c.text);
    SettingsStore store(path);
    c.check(store.get());
    EXPECT_EQ(readText(path), c.text);  // loading never writes
    ASSERT_EQ(store.save(store.get()), "");
    auto aside = filesStartingWith(dir.path, "settings.json.bad-");
    ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_EQ(readText(dir.file(aside[0])), c.text);
    }
    c.check(SettingsStore(path).get());  // what was taken survives the round trip
  }
}

TEST(Settings, SaveWritesTheRecordAndNullLists) {
  TempFolder dir;
  std::string path = dir.file("nested/settings.json");
  SettingsStore store(path);
  Settings s{};  // as decoded from a page object without the lists
  s.Theme = "dark";
  s.Volume = 0.25;
  ASSERT_EQ(store.save(s), "");
  std::string text = readText(path);
  EXPECT_NE(text.find("\"libraryFolders\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"eqBands\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"volume\": 0.25,"), std::string::npos);
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(store.get().Theme, "dark");
  // Read back, the empty values out of their fields' bounds take the defaults.
  Settings back = SettingsStore(path).get();
  EXPECT_EQ(back.Theme, "dark");
  EXPECT_EQ(back.Language, "en");
  EXPECT_EQ(back.WindowWidth, 1380);
  EXPECT_TRUE(back.LibraryFoldersNull);
  EXPECT_EQ(back.EQBands.size(), 10u);
  EXPECT_TRUE(filesStartingWith(dir.path + "/nested", "settings.json.").empty());
}

// Two writers of different fields at once never undo each other's change,
// and each store keeps its own record and file.
TEST(Settings, UpdatesOfDifferentFieldsKeepBoth) {
  TempFolder dir;
  SettingsStore store(dir.file("settings.json"));
  SettingsStore other(dir.file("other.json"));
  std::thread window([&] {
    for (int i = 1; i <= 50; ++i) store.update([i](Settings& s) { s.WindowX = i; });
  });
  std::thread page([&] {
    for (int i = 1; i <= 50; ++i) store.update([i](Settings& s) { s.Volume = i / 100.0; });
  });
  window.join();
  page.join();
  Settings back = SettingsStore(dir.file("settings.json")).get();
  EXPECT_EQ(back.WindowX, 50);
  EXPECT_DOUBLE_EQ(back.Volume, 0.5);
  EXPECT_EQ(other.get().WindowX, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("other.json")));
  EXPECT_TRUE(filesStartingWith(dir.path, "settings.json.").empty());  // no temporary left
}

TEST(Settings, DecodeOverKeepsTheBaseOnBadText) {
  Settings s = DefaultSettings();
  bool clean = true;
  EXPECT_FALSE(decodeSettingsOver("{\"theme\": ", s, &clean));
  EXPECT_FALSE(clean);
  EXPECT_EQ(s.Theme, "ostrel");
  EXPECT_TRUE(decodeSettingsOver(R"({"theme": "dark", "unknown": [1, {}]})", s, &clean));
  EXPECT_TRUE(clean);
  EXPECT_EQ(s.Theme, "dark");
}

TEST(Settings, PathUnderTheHomeFolder) {
  std::string saved = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/tmp/somebody", 1);
  EXPECT_EQ(settingsPath(), "/tmp/somebody/OstrelMediaPlayer/settings.json");
  setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace ostrel
