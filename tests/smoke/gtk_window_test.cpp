// The GTK main window under a virtual X server (no window manager): no
// decoration, the icon's four sizes, video fullscreen over the work area and
// back, close requests that the handler keeps or lets through (ending the loop).

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <thread>

#include "platform/linux/webkit_host.h"
#include "platform/linux/window.h"

namespace ostrel {
namespace {

void pump(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

GdkRectangle frame(GtkWindow* w) {
  GdkRectangle r{};
  gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(w)), &r);
  return r;
}

// Waits (generously: the machine may be busy) until the frame is `want`.
bool waitForFrame(GtkWindow* w, GdkRectangle want) {
  for (int i = 0; i < 100; ++i) {
    pump(50);
    GdkRectangle r = frame(w);
    if (r.x == want.x && r.y == want.y && r.width == want.width && r.height == want.height)
      return true;
  }
  return false;
}

std::string str(GdkRectangle r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

class GtkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = createWebKitHost(WebHostOptions{"Window test", 800, 600, false});
    ASSERT_TRUE(host) << "no display?";
    window = createGtkMainWindow(*host);
    gtk = GTK_WINDOW(host->nativeHandle());
    window->makeFrameless();
    host->setHtml("<html><body style='background:#204060'></body></html>");
    pump(300);
  }
  std::unique_ptr<WebHost> host;
  std::unique_ptr<MainWindow> window;
  GtkWindow* gtk = nullptr;
};

TEST_F(GtkWindowTest, FramelessWithTheIcon) {
  EXPECT_FALSE(gtk_window_get_decorated(gtk));
  EXPECT_TRUE(gtk_window_get_resizable(gtk));
  EXPECT_TRUE(window->setIcon(std::string(OSTREL_SOURCE_DIR) + "/ui/icon/ostrel.ico"));
  GList* icons = gtk_window_get_icon_list(gtk);
  EXPECT_EQ(g_list_length(icons), 4u);
  g_list_free(icons);
  EXPECT_FALSE(window->setIcon("/nonexistent/ostrel.ico"));
}

TEST_F(GtkWindowTest, VideoFullscreenCoversTheWorkAreaAndComesBack) {
  GdkMonitor* mon = gdk_display_get_primary_monitor(gdk_display_get_default());
  if (!mon) mon = gdk_display_get_monitor(gdk_display_get_default(), 0);
  ASSERT_TRUE(mon);
  GdkRectangle area;
  gdk_monitor_get_workarea(mon, &area);

  gtk_window_move(gtk, 120, 90);
  ASSERT_TRUE(waitForFrame(gtk, GdkRectangle{120, 90, 800, 600})) << str(frame(gtk));
  const GdkRectangle before = frame(gtk);

  window->setVideoFullscreen(false);  // not on: nothing happens
  EXPECT_TRUE(waitForFrame(gtk, before)) << str(frame(gtk));

  window->setVideoFullscreen(true);
  EXPECT_TRUE(waitForFrame(gtk, area)) << str(frame(gtk)) << " want " << str(area);
  window->setVideoFullscreen(true);  // repeated: keeps the first saved rectangle
  window->setVideoFullscreen(false);
  EXPECT_TRUE(waitForFrame(gtk, before)) << str(frame(gtk)) << " want " << str(before);
}

TEST_F(GtkWindowTest, CloseRequests) {
  int asked = 0;
  bool keep = true;
  window->setCloseRequestHandler([&] {
    ++asked;
    if (keep) window->hide();
    return keep;
  });
  gtk_window_close(gtk);  // as the window manager's close would
  pump(300);
  EXPECT_EQ(asked, 1);
  ASSERT_NE(host->nativeHandle(), nullptr);
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(gtk)));
  window->showAndFocus();
  pump(200);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtk)));

  // Without the handler keeping it, a close destroys the window and ends
  // the loop.
  keep = false;
  g_timeout_add(300, +[](gpointer w) { gtk_window_close(GTK_WINDOW(w)); return G_SOURCE_REMOVE; }, gtk);
  g_timeout_add_seconds(60, +[](gpointer h) { static_cast<WebHost*>(h)->terminate(); return G_SOURCE_REMOVE; }, host.get());
  const auto start = std::chrono::steady_clock::now();
  host->run();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(host->nativeHandle(), nullptr);
}

}  // namespace
}  // namespace ostrel
