// The mini player's floating window around a real WebKitGTK view, under a
// virtual X server: no frame, fixed size, out of the taskbar, placed 16 px
// from the work area's bottom-right corner; raising keeps its place; it
// reports its end once, whoever closes it.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/floating_window.h"
#include "platform/linux/webkit_host.h"
#include "tests/smoke/gtk_loop.h"

namespace ostrel {
namespace {

std::unique_ptr<WebHost> miniHost() {
  WebHostOptions options;
  options.title = "Ostrel Mini Player";
  options.width = 330;
  options.height = 380;
  return createWebKitHost(options);
}

GdkRectangle workArea() {
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
  return area;
}

TEST(FloatingWindow, StyledPlacedRaisedClosed) {
  auto host = miniHost();
  ASSERT_TRUE(host);
  auto window = makeFloatingWindow(*host, 330, 380);
  ASSERT_TRUE(window);
  int closed = 0;
  window->setClosedHandler([&] { ++closed; });
  host->setHtml("<!doctype html><body style='background:#16161f'>mini</body>");
  pump(800);

  auto* gw = static_cast<GtkWindow*>(host->nativeHandle());
  EXPECT_FALSE(gtk_window_get_decorated(gw));
  EXPECT_FALSE(gtk_window_get_resizable(gw));
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(gw));
  EXPECT_TRUE(gtk_window_get_skip_pager_hint(gw));
  EXPECT_FALSE(gtk_window_get_focus_on_map(gw));
  const GdkRectangle area = workArea();
  int x = 0, y = 0, w = 0, h = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(gw)), &x, &y);
  gtk_window_get_size(gw, &w, &h);
  EXPECT_EQ(w, 330);
  EXPECT_EQ(h, 380);
  EXPECT_EQ(x, area.x + area.width - 346);
  EXPECT_EQ(y, area.y + area.height - 396);

  gtk_window_iconify(gw);
  pump(100);
  window->raise();
  pump(300);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gw)));
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(gw)), &x, &y);
  EXPECT_EQ(x, area.x + area.width - 346);
  EXPECT_EQ(y, area.y + area.height - 396);

  EXPECT_TRUE(window->isOpen());
  window->close();
  window->close();  // a second close does nothing
  pump(200);
  EXPECT_FALSE(window->isOpen());
  EXPECT_EQ(closed, 1);
}

TEST(FloatingWindow, ClosedFromOutsideIsReported) {
  auto host = miniHost();
  ASSERT_TRUE(host);
  auto window = makeFloatingWindow(*host, 330, 380);
  int closed = 0;
  window->setClosedHandler([&] {
    ++closed;
    window.reset();  // the handler may free the window and its view
    host.reset();
  });
  host->setHtml("<!doctype html><body>mini</body>");
  pump(300);
  gtk_widget_destroy(GTK_WIDGET(host->nativeHandle()));
  pump(200);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(window);
}

}  // namespace
}  // namespace ostrel
