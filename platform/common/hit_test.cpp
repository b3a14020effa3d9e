#include "platform/common/hit_test.h"

namespace ostrel {

std::optional<ResizeEdge> frameHitTest(const WindowRect& w, int x, int y) {
  if (y >= w.top && y < w.top + kPageStripHeight) return std::nullopt;
  const bool nearLeft = x < w.left + kResizeBand;
  const bool nearRight = x >= w.right - kResizeBand;
  if (y >= w.bottom - kResizeBand) {
    if (nearLeft) return ResizeEdge::BottomLeft;
    if (nearRight) return ResizeEdge::BottomRight;
    return ResizeEdge::Bottom;
  }
  if (nearLeft) return ResizeEdge::Left;
  if (nearRight) return ResizeEdge::Right;
  return std::nullopt;
}

}  // namespace ostrel
