// The mini player's window on GTK: the web-view host's own window, made
// frameless, fixed in size, kept above others, left out of the taskbar and
// pager, and placed in the bottom-right corner of the primary work area.

#include "platform/floating_window.h"

#include <gtk/gtk.h>

#include "platform/linux/pointer_drag.h"

namespace ostrel {
namespace {

constexpr int kMargin = 16;

GdkRectangle primaryWorkArea(GtkWindow* window) {
  GdkRectangle area{0, 0, 0, 0};
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

class GtkFloatingWindow final : public FloatingWindow {
 public:
  GtkFloatingWindow(GtkWindow* window, int width, int height);
  ~GtkFloatingWindow() override;

  void raise() override;
  void beginDrag() override;
  void close() override;
  void setClosedHandler(std::function<void()> handler) override { closed_ = std::move(handler); }
  bool isOpen() const override { return window_ != nullptr && !destroyIdle_; }

 private:
  static void onDestroy(GtkWidget*, gpointer self);
  static gboolean onPress(GtkWidget*, GdkEventButton* e, gpointer self);
  static gboolean onClosedIdle(gpointer self);
  static gboolean onDestroyIdle(gpointer self);

  GtkWindow* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  std::function<void()> closed_;
  guint32 pressTime_ = GDK_CURRENT_TIME;
  guint closedIdle_ = 0;
  guint destroyIdle_ = 0;
};

GtkFloatingWindow::GtkFloatingWindow(GtkWindow* window, int width, int height) : window_(window) {
  gtk_window_set_decorated(window_, FALSE);
  gtk_window_set_resizable(window_, FALSE);
  gtk_window_set_keep_above(window_, TRUE);
  gtk_window_set_skip_taskbar_hint(window_, TRUE);
  gtk_window_set_skip_pager_hint(window_, TRUE);
  gtk_window_set_type_hint(window_, GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_focus_on_map(window_, FALSE);
  gtk_widget_set_size_request(GTK_WIDGET(window_), width, height);
  gtk_window_resize(window_, width, height);
  const GdkRectangle area = primaryWorkArea(window_);
  gtk_window_set_gravity(window_, GDK_GRAVITY_NORTH_WEST);
  gtk_window_move(window_, area.x + area.width - width - kMargin,
                  area.y + area.height - height - kMargin);

  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  view_ = gtk_bin_get_child(GTK_BIN(window_));
  if (view_) g_signal_connect(view_, "button-press-event", G_CALLBACK(onPress), this);
}

GtkFloatingWindow::~GtkFloatingWindow() {
  if (closedIdle_) g_source_remove(closedIdle_);
  if (destroyIdle_) g_source_remove(destroyIdle_);
  if (window_) g_signal_handlers_disconnect_by_data(window_, this);
  if (view_) g_signal_handlers_disconnect_by_data(view_, this);
}

void GtkFloatingWindow::raise() {
  if (!window_) return;
  gtk_window_set_keep_above(window_, TRUE);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_deiconify(window_);
  gtk_window_present(window_);
}

void GtkFloatingWindow::beginDrag() {
  if (window_) gtkhost::beginMoveUnderPointer(window_, pressTime_);
}

// Usually asked from inside one of the view's own calls: hide now, destroy
// once that call has unwound.
void GtkFloatingWindow::close() {
  if (!window_ || destroyIdle_) return;
  gtk_widget_hide(GTK_WIDGET(window_));
  destroyIdle_ = g_idle_add(onDestroyIdle, this);
}

gboolean GtkFloatingWindow::onDestroyIdle(gpointer self) {
  auto* w = static_cast<GtkFloatingWindow*>(self);
  w->destroyIdle_ = 0;
  if (w->window_) gtk_widget_destroy(GTK_WIDGET(w->window_));
  return G_SOURCE_REMOVE;
}

void GtkFloatingWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkFloatingWindow*>(self);
  if (w->view_) g_signal_handlers_disconnect_by_data(w->view_, w);
  w->window_ = nullptr;
  w->view_ = nullptr;
  // Told after the destruction has unwound, so the handler may free us.
  if (!w->closedIdle_) w->closedIdle_ = g_idle_add(onClosedIdle, w);
}

gboolean GtkFloatingWindow::onClosedIdle(gpointer self) {
  auto* w = static_cast<GtkFloatingWindow*>(self);
  w->closedIdle_ = 0;
  if (auto closed = std::move(w->closed_)) closed();
  return G_SOURCE_REMOVE;
}

gboolean GtkFloatingWindow::onPress(GtkWidget*, GdkEventButton* e, gpointer self) {
  if (e->type == GDK_BUTTON_PRESS && e->button == 1)
    static_cast<GtkFloatingWindow*>(self)->pressTime_ = e->time;
  return FALSE;
}

}  // namespace

std::unique_ptr<FloatingWindow> makeFloatingWindow(WebHost& host, int width, int height) {
  auto* window = static_cast<GtkWindow*>(host.nativeHandle());
  if (!window) return nullptr;
  return std::make_unique<GtkFloatingWindow>(window, width, height);
}

}  // namespace ostrel
