#pragma once
// Where on the frameless main window a pointer is, for the native edge
// resizing that the missing frame no longer gives us. Pure: no window system.
//
// The top 38 pixels always belong to the page (its title strip with the
// drag area and buttons), so there is no native top edge or top corner; the
// page starts those resizes itself. Below that, a 6-pixel band along the
// left, right and bottom edges resizes.

#include <optional>

#include "platform/window.h"

namespace ostrel {

// A window rectangle in screen pixels; right and bottom are exclusive.
struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

inline constexpr int kPageStripHeight = 38;
inline constexpr int kResizeBand = 6;

// The edge a press at screen point (x, y) resizes from, or nothing when the
// point is the page's (client area). The first matching rule wins:
// top strip -> page; bottom band -> bottom-left / bottom-right / bottom;
// left band -> left; right band -> right; otherwise page.
std::optional<ResizeEdge> frameHitTest(const WindowRect& window, int x, int y);

}  // namespace ostrel
