#include "platform/linux/pointer_drag.h"

namespace ostrel::gtkhost {
namespace {

GdkDevice* pointerDevice(GtkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

}  // namespace

bool primaryButtonDown(GtkWindow* window) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  GdkDevice* dev = pointerDevice(window);
  if (!gw || !dev) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(gw, dev, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

void pointerOnScreen(GtkWindow* window, int* x, int* y) {
  if (GdkDevice* dev = pointerDevice(window)) gdk_device_get_position(dev, nullptr, x, y);
}

void beginMoveUnderPointer(GtkWindow* window, guint32 time) {
  if (!window || !primaryButtonDown(window)) return;
  int x = 0, y = 0;
  pointerOnScreen(window, &x, &y);
  gtk_window_begin_move_drag(window, 1, x, y, time);
}

}  // namespace ostrel::gtkhost
