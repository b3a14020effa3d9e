#include "platform/linux/window.h"

#include <gtk/gtk.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/common/hit_test.h"
#include "platform/linux/ico_images.h"
#include "platform/linux/window_geometry.h"

#include "platform/linux/pointer_drag.h"

namespace ostrel {
namespace {

GdkWindowEdge gdkEdge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::Left: return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::Right: return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::Top: return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::TopLeft: return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::TopRight: return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::Bottom: return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::BottomLeft: return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::BottomRight: return GDK_WINDOW_EDGE_SOUTH_EAST;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

const char* cursorName(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::Left: return "w-resize";
    case ResizeEdge::Right: return "e-resize";
    case ResizeEdge::Top: return "n-resize";
    case ResizeEdge::TopLeft: return "nw-resize";
    case ResizeEdge::TopRight: return "ne-resize";
    case ResizeEdge::Bottom: return "s-resize";
    case ResizeEdge::BottomLeft: return "sw-resize";
    case ResizeEdge::BottomRight: return "se-resize";
  }
  return "default";
}

// Every image of an .ico as a pixbuf, so the desktop can pick the size it
// draws; falls back to whatever the image loaders make of the whole file.
GList* loadIconList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GList* list = nullptr;
  for (const auto& img : gtkhost::readIcoDirectory(bytes)) {
    if (!img.png) continue;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) break;
    if (gdk_pixbuf_loader_write(loader, img.bytes.data(), img.bytes.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader))
        list = g_list_append(list, g_object_ref(pb));
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  if (!list) {
    if (GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr))
      list = g_list_append(list, pb);
  }
  return list;
}

// The last primary-button press on the page, for moves and resizes that the
// page asks for a moment later through a binding.
struct Press {
  bool valid = false;
  guint button = 1;
  int xRoot = 0;
  int yRoot = 0;
  guint32 time = GDK_CURRENT_TIME;
};

class GtkMainWindow final : public MainWindow {
 public:
  explicit GtkMainWindow(WebHost& host);
  ~GtkMainWindow() override;

  void makeFrameless() override;
  void minimize() override;
  void toggleMaximize() override;
  bool isMaximized() override;
  void beginDrag() override;
  void beginResize(ResizeEdge edge) override;
  void setVideoFullscreen(bool on) override;
  bool setIcon(const std::string& path) override;
  void hide() override;
  void showAndFocus() override;
  void close() override;
  void setCloseRequestHandler(std::function<bool()> handler) override {
    closeRequest_ = std::move(handler);
  }
  void setSessionEndHandler(std::function<void()> handler) override {
    sessionEnd_ = std::move(handler);
  }
  void restoreGeometry(const std::optional<WindowGeometry>& saved) override {
    if (window_) geometry_.setBaseline(gtkhost::applyPlacement(window_, saved));
  }
  void setGeometryHandler(std::function<void(const WindowGeometry&)> handler) override {
    geometry_.setHandler(std::move(handler));
  }

 private:
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static gboolean onPress(GtkWidget*, GdkEventButton* e, gpointer self);
  static gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer self);
  static gboolean onState(GtkWidget*, GdkEventWindowState* e, gpointer self);

  bool heldFullscreenByManager();
  void returnFromCover();

  std::optional<ResizeEdge> edgeAt(int xRoot, int yRoot);
  bool primaryButtonDown();
  void pointer(int* x, int* y);

  WebHost& host_;
  GtkWindow* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  std::function<bool()> closeRequest_;
  std::function<void()> sessionEnd_;
  Press press_;
  bool cursorSet_ = false;

  bool videoFullscreen_ = false;
  bool wasMaximized_ = false;
  // Leaving the cover waits for the window manager to drop its own
  // full-screen state before the remembered rectangle is put back.
  bool returnPending_ = false;
  guint returnTimer_ = 0;
  GdkRectangle saved_{};
  gtkhost::GeometryWatch geometry_;
};

GtkMainWindow::GtkMainWindow(WebHost& host)
    : host_(host), window_(GTK_WINDOW(host.nativeHandle())), geometry_(window_) {
  if (!window_) return;
  view_ = gtk_bin_get_child(GTK_BIN(window_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(onState), this);
  if (view_) {
    // Connected before the view's own handlers run, so an edge press never
    // reaches the page.
    g_signal_connect(view_, "button-press-event", G_CALLBACK(onPress), this);
    g_signal_connect(view_, "motion-notify-event", G_CALLBACK(onMotion), this);
  }
}

GtkMainWindow::~GtkMainWindow() {
  if (returnTimer_) g_source_remove(returnTimer_);
  if (window_) g_signal_handlers_disconnect_by_data(window_, this);
  if (view_) g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean GtkMainWindow::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkMainWindow*>(self);
  return w->closeRequest_ && w->closeRequest_() ? TRUE : FALSE;
}

void GtkMainWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkMainWindow*>(self);
  w->window_ = nullptr;
  w->view_ = nullptr;
}

void GtkMainWindow::makeFrameless() {
  if (!window_) return;
  gtk_window_set_decorated(window_, FALSE);
  gtk_window_set_resizable(window_, TRUE);
}

void GtkMainWindow::minimize() {
  if (window_) gtk_window_iconify(window_);
}

bool GtkMainWindow::isMaximized() { return window_ && gtk_window_is_maximized(window_); }

void GtkMainWindow::toggleMaximize() {
  if (!window_) return;
  // A window the manager took full screen on its own (see below) is left
  // that way first; otherwise the button could never get out of it.
  if (!videoFullscreen_ && heldFullscreenByManager()) {
    gtk_window_unfullscreen(window_);
    return;
  }
  if (isMaximized())
    gtk_window_unmaximize(window_);
  else
    gtk_window_maximize(window_);
}

void GtkMainWindow::pointer(int* x, int* y) {
  *x = press_.xRoot;
  *y = press_.yRoot;
  gtkhost::pointerOnScreen(window_, x, y);
}

bool GtkMainWindow::primaryButtonDown() { return gtkhost::primaryButtonDown(window_); }

void GtkMainWindow::beginDrag() {
  if (window_) gtkhost::beginMoveUnderPointer(window_, press_.valid ? press_.time : GDK_CURRENT_TIME);
}

void GtkMainWindow::beginResize(ResizeEdge edge) {
  if (!window_ || !primaryButtonDown()) return;
  int x, y;
  pointer(&x, &y);
  gtk_window_begin_resize_drag(window_, gdkEdge(edge), 1, x, y,
                               press_.valid ? press_.time : GDK_CURRENT_TIME);
}

std::optional<ResizeEdge> GtkMainWindow::edgeAt(int xRoot, int yRoot) {
  if (!window_ || isMaximized() || videoFullscreen_) return std::nullopt;
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gw) return std::nullopt;
  GdkRectangle r;
  gdk_window_get_frame_extents(gw, &r);
  return frameHitTest(WindowRect{r.x, r.y, r.x + r.width, r.y + r.height}, xRoot, yRoot);
}

gboolean GtkMainWindow::onPress(GtkWidget*, GdkEventButton* e, gpointer self) {
  auto* w = static_cast<GtkMainWindow*>(self);
  if (e->type != GDK_BUTTON_PRESS || e->button != 1) return FALSE;
  const int x = static_cast<int>(e->x_root), y = static_cast<int>(e->y_root);
  w->press_ = Press{true, e->button, x, y, e->time};
  auto edge = w->edgeAt(x, y);
  if (!edge) return FALSE;
  gtk_window_begin_resize_drag(w->window_, gdkEdge(*edge), e->button, x, y, e->time);
  return TRUE;
}

gboolean GtkMainWindow::onMotion(GtkWidget* widget, GdkEventMotion* e, gpointer self) {
  auto* w = static_cast<GtkMainWindow*>(self);
  GdkWindow* gw = gtk_widget_get_window(widget);
  if (!gw || (e->state & GDK_BUTTON1_MASK)) return FALSE;
  auto edge = w->edgeAt(static_cast<int>(e->x_root), static_cast<int>(e->y_root));
  if (edge) {
    GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(gw), cursorName(*edge));
    gdk_window_set_cursor(gw, c);
    if (c) g_object_unref(c);
    w->cursorSet_ = true;
    return TRUE;  // the page does not see motion over the resize band
  }
  if (w->cursorSet_) {
    gdk_window_set_cursor(gw, nullptr);
    w->cursorSet_ = false;
  }
  return FALSE;
}

bool GtkMainWindow::heldFullscreenByManager() {
  GdkWindow* gw = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  return gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_FULLSCREEN);
}

void GtkMainWindow::setVideoFullscreen(bool on) {
  if (!window_ || on == videoFullscreen_) return;
  if (on) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return;
    // The cover over the work area is not the user's choice of geometry.
    geometry_.setSuspended(true);
    returnPending_ = false;
    wasMaximized_ = isMaximized();
    gtk_window_get_position(window_, &saved_.x, &saved_.y);
    gtk_window_get_size(window_, &saved_.width, &saved_.height);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // A maximised window cannot be placed; it is maximised again on the way out.
    if (wasMaximized_) gtk_window_unmaximize(window_);
    gtk_window_move(window_, area.x, area.y);
    gtk_window_resize(window_, area.width, area.height);
    videoFullscreen_ = true;
    return;
  }
  videoFullscreen_ = false;
  // Where the work area is the whole screen (no panel), a frameless window
  // of its size is taken full screen by window managers on their own
  // (_NET_WM_STATE_FULLSCREEN), and they refuse to move or resize it while
  // they hold it so. That state is dropped first; the rectangle goes back
  // once the manager says it has let go.
  if (heldFullscreenByManager()) {
    returnPending_ = true;
    gtk_window_unfullscreen(window_);
    // A manager that never answers must not keep the window at screen size.
    if (returnTimer_) g_source_remove(returnTimer_);
    returnTimer_ = g_timeout_add(1000, +[](gpointer self) -> gboolean {
      auto* w = static_cast<GtkMainWindow*>(self);
      w->returnTimer_ = 0;
      if (w->returnPending_) w->returnFromCover();
      return G_SOURCE_REMOVE;
    }, this);
    return;
  }
  returnFromCover();
}

void GtkMainWindow::returnFromCover() {
  returnPending_ = false;
  if (!window_) return;
  if (wasMaximized_) {
    gtk_window_maximize(window_);
  } else {
    gtk_window_move(window_, saved_.x, saved_.y);
    gtk_window_resize(window_, saved_.width, saved_.height);
  }
  geometry_.setSuspended(false);
}

gboolean GtkMainWindow::onState(GtkWidget*, GdkEventWindowState* e, gpointer self) {
  auto* w = static_cast<GtkMainWindow*>(self);
  if (w->returnPending_ && (e->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
      !(e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN))
    w->returnFromCover();
  return FALSE;
}

bool GtkMainWindow::setIcon(const std::string& path) {
  if (!window_) return false;
  GList* list = loadIconList(path);
  if (!list) return false;
  gtk_window_set_icon_list(window_, list);
  g_list_free_full(list, g_object_unref);
  return true;
}

void GtkMainWindow::hide() {
  if (window_) gtk_widget_hide(GTK_WIDGET(window_));
}

void GtkMainWindow::showAndFocus() {
  if (!window_) return;
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_deiconify(window_);
  gtk_window_present(window_);
}

void GtkMainWindow::close() {
  // Destroying the window ends the host's loop (the host watches "destroy").
  // This is usually asked from inside a bound call, that is from within the
  // view's own message handling: hide now, destroy once that has unwound.
  if (!window_) return;
  gtk_widget_hide(GTK_WIDGET(window_));
  g_idle_add_full(G_PRIORITY_HIGH, +[](gpointer w) -> gboolean {
    gtk_widget_destroy(GTK_WIDGET(w));
    g_object_unref(w);
    return G_SOURCE_REMOVE;
  }, g_object_ref(window_), nullptr);
}

}  // namespace

std::unique_ptr<MainWindow> createGtkMainWindow(WebHost& host) {
  return std::make_unique<GtkMainWindow>(host);
}

}  // namespace ostrel
