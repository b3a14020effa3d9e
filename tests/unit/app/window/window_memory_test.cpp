#include "app/bindings/window_memory.h"

#include <gtest/gtest.h>

#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

Settings withWindow(int64_t x, int64_t y, int64_t w, int64_t h, bool max) {
  Settings s = DefaultSettings();
  s.WindowX = x;
  s.WindowY = y;
  s.WindowWidth = w;
  s.WindowHeight = h;
  s.IsMaximized = max;
  return s;
}

TEST(WindowMemory, SavedGeometryOnlyWhenTheWindowWasPlaced) {
  EXPECT_EQ(savedWindowGeometry(DefaultSettings()), std::nullopt);  // first start: centred
  EXPECT_EQ(savedWindowGeometry(withWindow(0, 0, 0, 0, false)), std::nullopt);
  const WindowGeometry placed{{40, 30, 900, 600}, false};
  EXPECT_EQ(savedWindowGeometry(withWindow(40, 30, 900, 600, false)), placed);
  const WindowGeometry maxOnly{{}, true};
  EXPECT_EQ(savedWindowGeometry(withWindow(0, 0, 1380, 920, true)), maxOnly);
  const WindowGeometry negative{{-1900, 10, 800, 500}, true};
  EXPECT_EQ(savedWindowGeometry(withWindow(-1900, 10, 800, 500, true)), negative);
}

TEST(WindowMemory, StoredGeometryReadsBackTheSame) {
  Settings s = DefaultSettings();
  const WindowGeometry g{{12, 34, 1024, 700}, true};
  storeWindowGeometry(g, s);
  EXPECT_EQ(savedWindowGeometry(s), g);
}

// The page sends its whole record back with the window fields it read at
// start; a save from the page must not move the window back.
TEST(WindowMemory, PageSavesKeepTheWindowsOwnFields) {
  TempFolder dir;
  SettingsStore store(dir.file("settings.json"));
  ASSERT_EQ(store.update([](Settings& s) { storeWindowGeometry({{40, 30, 900, 600}, true}, s); }),
            "");
  Settings fromPage = DefaultSettings();  // stale window fields, a new theme
  fromPage.Theme = "ocean";
  ASSERT_EQ(store.update([&](Settings& s) {
              Settings copy = fromPage;
              keepWindowFields(s, copy);
              s = copy;
            }),
            "");
  Settings again = SettingsStore(dir.file("settings.json")).get();
  EXPECT_EQ(again.Theme, "ocean");
  EXPECT_EQ(savedWindowGeometry(again), (WindowGeometry{{40, 30, 900, 600}, true}));
}

}  // namespace
}  // namespace ostrel
