#include "platform/placement/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ostrel {

void PrintTo(const ScreenRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}
void PrintTo(const WindowGeometry& g, std::ostream* os) {
  PrintTo(g.rect, os);
  if (g.maximized) *os << " maximised";
}

namespace {

// A 1280 x 720 screen with a 32 px panel at the top, and a 1920 x 1080
// screen to its right whose dock takes 48 px at the bottom.
const ScreenRect kSmall{0, 32, 1280, 688};
const ScreenRect kWide{1280, 0, 1920, 1032};

WindowGeometry saved(int64_t x, int64_t y, int64_t w, int64_t h, bool max = false) {
  return {{x, y, w, h}, max};
}

struct Case {
  const char* what;
  std::optional<WindowGeometry> saved;
  std::vector<ScreenRect> areas;
  std::size_t primary;
  WindowGeometry want;
};

TEST(PlaceWindow, FitsTheWorkAreaAndKeepsWhatStillFits) {
  const Case cases[] = {
      {"first start on a small screen: the whole work area, no more", std::nullopt, {kSmall}, 0,
       saved(0, 32, 1280, 688)},
      {"first start on a large screen: preferred size, centred", std::nullopt, {kWide}, 0,
       saved(1280 + 270, 56, 1380, 920)},
      {"first start opens on the primary monitor", std::nullopt, {kSmall, kWide}, 1,
       saved(1280 + 270, 56, 1380, 920)},
      {"primary out of range: the first monitor", std::nullopt, {kWide, kSmall}, 7,
       saved(1280 + 270, 56, 1380, 920)},
      {"saved place that fits is kept exactly", saved(100, 100, 800, 500), {kSmall}, 0,
       saved(100, 100, 800, 500)},
      {"saved place on the second monitor stays there", saved(2000, 300, 900, 600),
       {kSmall, kWide}, 0, saved(2000, 300, 900, 600)},
      {"saved too large for its monitor: shrunk to the work area", saved(0, 0, 1380, 920), {kSmall},
       0, saved(0, 32, 1280, 688)},
      {"saved hanging over the right edge: pulled in", saved(1000, 100, 800, 500), {kSmall}, 0,
       saved(480, 100, 800, 500)},
      {"saved above the panel: pulled down below it", saved(10, 0, 800, 500), {kSmall}, 0,
       saved(10, 32, 800, 500)},
      {"saved across two monitors: the one holding more of it", saved(1100, 100, 800, 500),
       {kSmall, kWide}, 0, saved(1280, 100, 800, 500)},
      {"saved off every monitor: its size centred on the primary", saved(5000, 4000, 800, 500),
       {kSmall, kWide}, 0, saved(240, 126, 800, 500)},
      {"saved at negative coordinates of a vanished monitor", saved(-1920, 0, 800, 500), {kWide},
       0, saved(1280 + 560, 266, 800, 500)},
      {"off every monitor and too large: shrunk and centred", saved(-3000, 0, 1500, 900),
       {kSmall}, 0, saved(0, 32, 1280, 688)},
      {"saved without a size is no saved place", saved(100, 100, 0, 0), {kWide}, 0,
       saved(1280 + 270, 56, 1380, 920)},
      {"tiny saved size is raised to the minimum", saved(100, 100, 50, 40), {kSmall}, 0,
       saved(100, 100, 480, 360)},
      {"maximised mark survives a fallback", saved(9000, 9000, 800, 500, true), {kSmall}, 0,
       saved(240, 126, 800, 500, true)},
      {"maximised mark kept with a fitting place", saved(100, 100, 800, 500, true), {kSmall}, 0,
       saved(100, 100, 800, 500, true)},
      {"empty work areas are skipped", std::nullopt, {ScreenRect{}, kSmall}, 0,
       saved(0, 32, 1280, 688)},
      {"no monitors known: saved place unchanged", saved(-50, -50, 800, 500), {}, 0,
       saved(-50, -50, 800, 500)},
      {"no monitors, nothing saved: preferred size", std::nullopt, {}, 0,
       saved(0, 0, 1380, 920)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeWindow(c.saved, c.areas, c.primary), c.want) << c.what;
}

TEST(PlaceWindow, WorkAreaBelowTheMinimumWins) {
  const ScreenRect tiny{0, 0, 400, 300};
  EXPECT_EQ(placeWindow(saved(0, 0, 800, 600), std::vector{tiny}, 0), saved(0, 0, 400, 300));
  EXPECT_EQ(placeWindow(std::nullopt, std::vector{tiny}, 0), saved(0, 0, 400, 300));
}

}  // namespace
}  // namespace ostrel
