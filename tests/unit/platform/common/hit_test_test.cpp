#include "platform/common/hit_test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ostrel {
namespace {

// A 1000 x 700 window placed away from the origin, so that every rule is
// checked against the window's own edges and not against screen zero.
constexpr WindowRect kWin{100, 50, 1100, 750};

std::string name(std::optional<ResizeEdge> e) {
  return e ? std::string(resizeEdgeName(*e)) : std::string("client");
}

struct Case {
  int x, y;
  const char* want;
};

TEST(FrameHitTest, RulesInOrder) {
  const Case cases[] = {
      // Top strip belongs to the page, even on the left/right bands and corners.
      {103, 70, "client"},    // 3 px inside the left edge, 20 px below the top
      {100, 50, "client"},    // top-left corner pixel
      {1099, 87, "client"},   // last row of the strip, right band
      {103, 88, "left"},      // first row below the strip
      {1099, 88, "right"},
      // Left and right bands: 6 px wide, right edge exclusive.
      {105, 400, "left"},
      {106, 400, "client"},
      {1094, 400, "right"},
      {1093, 400, "client"},
      // Bottom band and its corners.
      {500, 744, "bottom"},
      {500, 743, "client"},
      {500, 749, "bottom"},
      {100, 749, "bottom-left"},
      {105, 744, "bottom-left"},
      {1099, 749, "bottom-right"},
      {1094, 744, "bottom-right"},
      {1093, 743, "client"},  // 6 px from both edges: page
      {600, 400, "client"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(name(frameHitTest(kWin, c.x, c.y)), c.want) << c.x << "," << c.y;
}

TEST(FrameHitTest, WindowShorterThanStripIsAllPage) {
  // A window only 30 px high is wholly inside the page's strip.
  const WindowRect tiny{0, 0, 200, 30};
  EXPECT_EQ(name(frameHitTest(tiny, 1, 29)), "client");
  EXPECT_EQ(name(frameHitTest(tiny, 199, 0)), "client");
}

}  // namespace
}  // namespace ostrel
