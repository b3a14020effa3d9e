#pragma once
// Operations on the main window that the page's own title strip and resize
// strips ask for, now that the window has no native frame. One
// implementation per platform (platform/linux: GTK; platform/stdio: output
// lines for tests and automation).
//
// Threading: every method is called on the window thread, and the handlers
// set below are called there too.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/placement/window_placement.h"

namespace ostrel {

// The eight places a resize can start from.
enum class ResizeEdge { Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// "left", "right", "top", "top-left", "top-right", "bottom", "bottom-left",
// "bottom-right" (exact, lower case); anything else has no edge.
inline std::optional<ResizeEdge> resizeEdgeFromName(std::string_view name) {
  struct Row { std::string_view name; ResizeEdge edge; };
  static constexpr Row rows[] = {
      {"left", ResizeEdge::Left},         {"right", ResizeEdge::Right},
      {"top", ResizeEdge::Top},           {"top-left", ResizeEdge::TopLeft},
      {"top-right", ResizeEdge::TopRight}, {"bottom", ResizeEdge::Bottom},
      {"bottom-left", ResizeEdge::BottomLeft}, {"bottom-right", ResizeEdge::BottomRight},
  };
  for (const Row& r : rows)
    if (r.name == name) return r.edge;
  return std::nullopt;
}

inline std::string_view resizeEdgeName(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::Left: return "left";
    case ResizeEdge::Right: return "right";
    case ResizeEdge::Top: return "top";
    case ResizeEdge::TopLeft: return "top-left";
    case ResizeEdge::TopRight: return "top-right";
    case ResizeEdge::Bottom: return "bottom";
    case ResizeEdge::BottomLeft: return "bottom-left";
    case ResizeEdge::BottomRight: return "bottom-right";
  }
  return "";
}

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // Takes the native caption and frame away; the window stays resizable from
  // its left, right and bottom edges (the top 38 pixels belong to the page).
  virtual void makeFrameless() = 0;

  virtual void minimize() = 0;
  // Maximises, or restores when the window is maximised.
  virtual void toggleMaximize() = 0;
  virtual bool isMaximized() = 0;

  // Start the window manager's move / resize loop under the pointer.
  virtual void beginDrag() = 0;
  virtual void beginResize(ResizeEdge edge) = 0;

  // On: remember the maximised state and the rectangle, then cover the
  // primary monitor's work area. Off: maximise again, or go back to the
  // remembered rectangle. A call that repeats the current state does nothing.
  virtual void setVideoFullscreen(bool on) = 0;

  // Sets the window icon from an .ico (or any image) file; false when the
  // file could not be loaded (the window keeps its default icon).
  virtual bool setIcon(const std::string& path) = 0;

  virtual void hide() = 0;
  // Shows the window again, restores it when minimised and gives it focus.
  virtual void showAndFocus() = 0;
  // Closes the window for good; the host's loop ends.
  virtual void close() = 0;

  // Sizes and places the window before it is first shown (placeWindow):
  // the saved geometry when it still fits a monitor, else centred on the
  // primary monitor and never larger than its work area; maximised when
  // the saved geometry says so.
  virtual void restoreGeometry(const std::optional<WindowGeometry>& saved) = 0;

  // Called once the user has stopped moving or resizing the window for a
  // moment, when it is maximised or restored, and when it is hidden or
  // closed with a change not yet reported: its normal (not maximised)
  // rectangle and the maximised mark. Video fullscreen is never reported.
  virtual void setGeometryHandler(std::function<void(const WindowGeometry&)> handler) = 0;

  // A close asked from outside the page (window manager, taskbar). The
  // handler returns true when it dealt with it (e.g. hid the window); false
  // lets the window close and the loop end. Without a handler it closes.
  virtual void setCloseRequestHandler(std::function<bool()> handler) = 0;

  // The desktop session is ending (where the platform reports it): the
  // handler saves what must be saved; the host then ends its loop.
  virtual void setSessionEndHandler(std::function<void()> handler) = 0;
};

}  // namespace ostrel
