#pragma once
// The main window's size and place on GTK: opening it where it fits
// (placeWindow over every monitor's work area) and watching where the user
// puts it, so the next start can open it there again.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "platform/placement/window_placement.h"

namespace ostrel::gtkhost {

// Sizes, places and maybe maximises the (not yet shown) window; returns
// the geometry it chose.
WindowGeometry applyPlacement(GtkWindow* window, const std::optional<WindowGeometry>& saved);

// Follows the window's configure and state events. The last normal
// rectangle and the maximised mark are reported through the handler half a
// second after the user stops changing them, at once when the maximised
// mark flips, and on unmap when a change is still waiting. While suspended
// (video fullscreen covers the work area) nothing is recorded.
class GeometryWatch {
 public:
  explicit GeometryWatch(GtkWindow* window);
  ~GeometryWatch();
  GeometryWatch(const GeometryWatch&) = delete;
  GeometryWatch& operator=(const GeometryWatch&) = delete;

  void setHandler(std::function<void(const WindowGeometry&)> handler) {
    handler_ = std::move(handler);
  }
  void setSuspended(bool suspended) { suspended_ = suspended; }
  // Where the window was put at start: not reported again as a change.
  void setBaseline(const WindowGeometry& g) { current_ = g; reported_ = g; }

 private:
  static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean onState(GtkWidget*, GdkEventWindowState* e, gpointer self);
  static void onUnmap(GtkWidget*, gpointer self);
  static gboolean onQuiet(gpointer self);

  void recordNormalRect();
  void schedule();
  void report();

  GtkWindow* window_;
  std::function<void(const WindowGeometry&)> handler_;
  WindowGeometry current_;
  std::optional<WindowGeometry> reported_;
  guint timer_ = 0;
  bool suspended_ = false;
};

}  // namespace ostrel::gtkhost
