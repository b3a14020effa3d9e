#pragma once
// Where the main window opens: at most as large as the work area of its
// monitor (the screen less panels and docks), centred there, unless the
// size and place it had last time still fit a monitor. Pure geometry, in
// the desktop's logical pixels; the platform reads the monitors and applies
// the answer.

#include <cstdint>
#include <optional>
#include <span>

namespace ostrel {

struct ScreenRect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The window as it was when the user last moved, resized or maximised it:
// the normal (not maximised) rectangle plus the maximised mark.
struct WindowGeometry {
  ScreenRect rect;
  bool maximized = false;
  bool operator==(const WindowGeometry&) const = default;
};

struct PlacementRules {
  int64_t preferredWidth = 1380;
  int64_t preferredHeight = 920;
  // Smaller than this the page's own layout stops working; a saved size
  // below it (or a work area below it) is raised to it as far as the
  // work area allows.
  int64_t minWidth = 480;
  int64_t minHeight = 360;
};

// `workAreas` lists every monitor's work area; `primary` indexes the one a
// new window opens on (out of range: the first). Without a saved rectangle
// (or one without a size) the window opens centred on the primary monitor
// at the preferred size, shrunk to fit. A saved rectangle that overlaps a
// work area keeps its size (shrunk to that work area) and is moved the
// least needed to lie inside it; one that overlaps none (its monitor is
// gone) keeps its size, centred on the primary monitor. The maximised mark
// is kept either way. Without any work area the saved or preferred
// rectangle comes back unchanged.
WindowGeometry placeWindow(const std::optional<WindowGeometry>& saved,
                           std::span<const ScreenRect> workAreas, std::size_t primary,
                           const PlacementRules& rules = {});

}  // namespace ostrel
