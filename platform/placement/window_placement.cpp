#include "platform/placement/window_placement.h"

#include <algorithm>
#include <vector>

namespace ostrel {
namespace {

int64_t overlapArea(const ScreenRect& a, const ScreenRect& b) {
  const int64_t w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int64_t h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The work area holding the largest part of `r`; none when it touches none.
std::optional<std::size_t> bestArea(const ScreenRect& r, std::span<const ScreenRect> areas) {
  std::optional<std::size_t> best;
  int64_t bestOverlap = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const int64_t o = overlapArea(r, areas[i]);
    if (o > bestOverlap) {
      bestOverlap = o;
      best = i;
    }
  }
  return best;
}

int64_t fitLength(int64_t wanted, int64_t minimum, int64_t available) {
  return std::min(std::max(wanted, minimum), available);
}

ScreenRect fitSize(int64_t width, int64_t height, const ScreenRect& area,
                   const PlacementRules& rules) {
  return {0, 0, fitLength(width, rules.minWidth, area.width),
          fitLength(height, rules.minHeight, area.height)};
}

ScreenRect centredIn(ScreenRect size, const ScreenRect& area) {
  size.x = area.x + (area.width - size.width) / 2;
  size.y = area.y + (area.height - size.height) / 2;
  return size;
}

// Moves `r` (no larger than `area`) the least distance that puts it inside.
ScreenRect pulledInside(ScreenRect r, const ScreenRect& area) {
  r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
  r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
  return r;
}

bool hasSize(const ScreenRect& r) { return r.width > 0 && r.height > 0; }

}  // namespace

WindowGeometry placeWindow(const std::optional<WindowGeometry>& saved,
                           std::span<const ScreenRect> workAreas, std::size_t primary,
                           const PlacementRules& rules) {
  const bool usable = saved && hasSize(saved->rect);
  const bool maximized = saved && saved->maximized;
  std::vector<ScreenRect> areas;
  for (const ScreenRect& a : workAreas)
    if (hasSize(a)) areas.push_back(a);
  if (areas.empty()) {
    if (usable) return {saved->rect, maximized};
    return {{0, 0, rules.preferredWidth, rules.preferredHeight}, maximized};
  }
  if (usable) {
    if (auto i = bestArea(saved->rect, areas)) {
      ScreenRect r = fitSize(saved->rect.width, saved->rect.height, areas[*i], rules);
      r.x = saved->rect.x;
      r.y = saved->rect.y;
      return {pulledInside(r, areas[*i]), maximized};
    }
  }
  const int64_t width = usable ? saved->rect.width : rules.preferredWidth;
  const int64_t height = usable ? saved->rect.height : rules.preferredHeight;
  std::size_t home = primary < workAreas.size() && hasSize(workAreas[primary])
                         ? static_cast<std::size_t>(
                               std::find(areas.begin(), areas.end(), workAreas[primary]) -
                               areas.begin())
                         : 0;
  const ScreenRect& area = areas[home];
  return {centredIn(fitSize(width, height, area, rules), area), maximized};
}

}  // namespace ostrel
