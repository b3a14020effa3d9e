#include "backend/settings/settings_values.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <regex>

#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

// The value of `key` in the compact JSON form of `s`.
std::string valueOf(const Settings& s, const std::string& key) {
  simdjson::dom::parser parser;
  simdjson::dom::element root, v;
  std::string text = encodeSettings(s);
  if (parser.parse(text).get(root) || root[key].get(v)) return "?";
  return simdjson::minify(v);
}

std::string listOf(size_t n, const std::string& item) {
  std::string out = "[";
  for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out + "]";
}

struct ValueCase {
  std::string key;
  std::string given;
  std::string taken;  // "=" for the given value kept
};

TEST(SettingsValues, OutOfBoundsFallsBackAndTheRestIsKept) {
  const std::string longPath = "\"/" + std::string(4096, 'a') + "\"";
  const std::string zeros = "[0,0,0,0,0,0,0,0,0,0]";
  std::vector<ValueCase> cases = {
      {"theme", R"("forest")", "="},
      {"theme", R"("neon")", R"("ostrel")"},
      {"theme", R"("Dark")", R"("ostrel")"},
      {"language", R"("en")", "="},
      {"language", R"("fa")", R"("en")"},
      {"eqPreset", R"("electronic")", "="},
      {"eqPreset", R"("custom")", "="},
      {"eqPreset", R"("loud")", R"("flat")"},
      {"eqBands", "[12,-12,0,0,0,0,0,0,0,1.5]", "="},
      {"eqBands", "[12.5,0,0,0,0,0,0,0,0,0]", zeros},
      {"eqBands", listOf(9, "1"), zeros},
      {"eqBands", listOf(11, "1"), zeros},
      {"eqBands", "null", zeros},
      {"libraryFolders", listOf(1000, R"("/m")"), "="},
      {"libraryFolders", listOf(1001, R"("/m")"), "[]"},
      {"libraryFolders", "[" + longPath + "]", "[]"},
      {"libraryFolders", "null", "null"},
      {"lastOpenFolder", longPath, R"("")"},
      {"volume", "0", "="},
      {"volume", "1", "="},
      {"volume", "1.01", "0.8"},
      {"volume", "-0.1", "0.8"},
      {"windowWidth", "100", "="},
      {"windowWidth", "20000", "="},
      {"windowWidth", "99", "1380"},
      {"windowHeight", "20001", "920"},
      {"windowHeight", "-5", "920"},
      {"windowX", "-20000", "="},
      {"windowY", "20001", "0"},
      {"visualizerMode", "2", "="},
      {"visualizerMode", "3", "0"},
      {"visualizerMode", "-1", "0"},
      {"repeatMode", R"("one")", "="},
      {"repeatMode", R"("twice")", R"("none")"},
      {"layout", R"("list")", "="},
      {"layout", R"("table")", R"("grid")"},
      {"sortField", R"("playCount")", "="},
      {"sortField", R"("year")", R"("dateAdded")"},
      {"sortDir", R"("asc")", "="},
      {"sortDir", R"("up")", R"("desc")"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.key + " " + c.given.substr(0, 40));
    Settings s = DefaultSettings();
    bool clean = false;
    ASSERT_TRUE(decodeSettingsOver(R"({"isMuted": true, ")" + c.key + R"(": )" + c.given + "}", s, &clean));
    EXPECT_TRUE(clean);  // out of bounds is not damage: the file is not set aside for it
    EXPECT_EQ(valueOf(s, c.key), c.taken == "=" ? c.given : c.taken);
    EXPECT_TRUE(s.IsMuted);
  }
}

// A file any earlier page wrote with values in bounds reads back as it was;
// the page's own saves (absent keys empty) go through the same check.
TEST(SettingsValues, InBoundsFilesAndThePagesSaves) {
  Settings s = DefaultSettings();
  s.Theme = "tawnel";
  s.Volume = 0.35;
  s.WindowWidth = 640;
  s.WindowX = -300;
  s.LibraryFolders = {"/music", "/films"};
  s.EQPreset = "custom";
  s.EQBands = {-12, -3, 0, 1, 2, 3, 4, 5, 6, 12};
  s.Layout = "list";
  s.SortField = "title";
  s.SortDir = "asc";
  s.VisualizerMode = 1;
  std::string text = encodeSettings(s);
  Settings back = DefaultSettings();
  ASSERT_TRUE(decodeSettingsOver(text, back));
  EXPECT_EQ(encodeSettings(back), text);

  Settings page{};
  ASSERT_TRUE(decodeSettingsOver(R"({"language": "fa", "THEME": "neon", "volume": 0.5})", page));
  EXPECT_EQ(page.Language, "en");
  EXPECT_EQ(page.Theme, "ostrel");
  EXPECT_EQ(page.Volume, 0.5);
  EXPECT_EQ(page.Layout, "");  // absent keys arrive empty, as before
}

// The host's choices are the page's: a theme or preset added to the page
// must be added here too, or the host would throw it away.
TEST(SettingsValues, ChoicesMatchThePage) {
  auto keys = [](const std::string& file, const std::string& pattern) {
    std::string text = readText(std::string(OSTREL_SOURCE_DIR) + "/ui/index/src/" + file);
    std::vector<std::string> out;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
      out.push_back((*it)[1]);
    }
    return out;
  };
  auto host = [](std::string_view key) {
    std::vector<std::string> out;
    for (std::string_view v : settingsChoices(key)) out.emplace_back(v);
    return out;
  };
  std::vector<std::string> themes = keys("core/themes.js", R"(\n  \['(\w+)', ')");
  ASSERT_FALSE(themes.empty());
  EXPECT_EQ(host("theme"), themes);
  std::vector<std::string> presets = keys("audio/eq-bands.js", R"(\n  (\w+): \[)");
  ASSERT_FALSE(presets.empty());
  presets.push_back("custom");
  EXPECT_EQ(host("eqPreset"), presets);
  EXPECT_TRUE(host("volume").empty());
}

}  // namespace
}  // namespace ostrel
