#include "platform/linux/window_geometry.h"

#include <vector>

namespace ostrel::gtkhost {
namespace {

constexpr guint kQuietMs = 500;

// Every monitor's work area and the index of the primary one.
std::vector<ScreenRect> workAreas(GdkDisplay* display, std::size_t* primary) {
  std::vector<ScreenRect> areas;
  *primary = 0;
  GdkMonitor* primaryMonitor = gdk_display_get_primary_monitor(display);
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(display, i);
    if (!m) continue;
    GdkRectangle r;
    gdk_monitor_get_workarea(m, &r);
    if (m == primaryMonitor) *primary = areas.size();
    areas.push_back({r.x, r.y, r.width, r.height});
  }
  return areas;
}

bool maximizedOrCovering(GdkWindowState state) {
  return state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                  GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_TILED);
}

}  // namespace

WindowGeometry applyPlacement(GtkWindow* window, const std::optional<WindowGeometry>& saved) {
  if (!window) return {};
  std::size_t primary = 0;
  const std::vector<ScreenRect> areas =
      workAreas(gtk_widget_get_display(GTK_WIDGET(window)), &primary);
  const WindowGeometry g = placeWindow(saved, areas, primary);
  gtk_window_set_position(window, GTK_WIN_POS_NONE);
  gtk_window_set_default_size(window, static_cast<int>(g.rect.width),
                              static_cast<int>(g.rect.height));
  gtk_window_resize(window, static_cast<int>(g.rect.width), static_cast<int>(g.rect.height));
  if (areas.empty())
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  else
    gtk_window_move(window, static_cast<int>(g.rect.x), static_cast<int>(g.rect.y));
  if (g.maximized) gtk_window_maximize(window);
  return g;
}

GeometryWatch::GeometryWatch(GtkWindow* window) : window_(window) {
  if (!window_) return;
  g_object_ref(window_);  // outlives a destroy, so the disconnect below is safe
  g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(onState), this);
  g_signal_connect(window_, "unmap", G_CALLBACK(onUnmap), this);
}

GeometryWatch::~GeometryWatch() {
  if (timer_) g_source_remove(timer_);
  if (!window_) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  g_object_unref(window_);
}

void GeometryWatch::recordNormalRect() {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gw || suspended_ || maximizedOrCovering(gdk_window_get_state(gw))) return;
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(window_, &x, &y);
  gtk_window_get_size(window_, &w, &h);
  current_.rect = {x, y, w, h};
}

gboolean GeometryWatch::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  auto* watch = static_cast<GeometryWatch*>(self);
  watch->recordNormalRect();
  watch->schedule();
  return FALSE;
}

gboolean GeometryWatch::onState(GtkWidget*, GdkEventWindowState* e, gpointer self) {
  auto* watch = static_cast<GeometryWatch*>(self);
  if (!(e->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) || watch->suspended_) return FALSE;
  watch->current_.maximized = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  watch->report();
  return FALSE;
}

void GeometryWatch::onUnmap(GtkWidget*, gpointer self) {
  auto* watch = static_cast<GeometryWatch*>(self);
  if (watch->timer_) watch->report();
}

gboolean GeometryWatch::onQuiet(gpointer self) {
  auto* watch = static_cast<GeometryWatch*>(self);
  watch->timer_ = 0;
  watch->report();
  return G_SOURCE_REMOVE;
}

void GeometryWatch::schedule() {
  // Restarted by every event: a drag reports once, after it ends.
  if (timer_) g_source_remove(timer_);
  timer_ = g_timeout_add(kQuietMs, onQuiet, this);
}

void GeometryWatch::report() {
  if (timer_) {
    g_source_remove(timer_);
    timer_ = 0;
  }
  if (current_.rect.width <= 0 || current_.rect.height <= 0) return;
  if (reported_ && *reported_ == current_) return;
  reported_ = current_;
  if (handler_) handler_(current_);
}

}  // namespace ostrel::gtkhost
