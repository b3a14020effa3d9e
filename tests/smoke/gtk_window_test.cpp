// The GTK main window under a virtual X server (no window manager): no
// decoration, the icon's four sizes, video fullscreen over the work area and
// back, close requests that the handler keeps or lets through (ending the loop).

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "platform/linux/dialogs.h"
#include "app/bridge/bridge.h"
#include "platform/linux/webkit_host.h"
#include "platform/linux/window.h"
#include "tests/smoke/gtk_loop.h"

namespace ostrel {
namespace {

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

TEST_F(GtkWindowTest, AnEndAskedBeforeTheLoopRunsIsKept) {
  host->terminate();  // e.g. a signal while starting up
  g_timeout_add_seconds(20, +[](gpointer h) { static_cast<WebHost*>(h)->terminate(); return G_SOURCE_REMOVE; }, host.get());
  const auto start = std::chrono::steady_clock::now();
  host->run();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(GtkWindowTest, CloseFromABoundCallEndsTheLoop) {
  Bridge bridge(*host);
  bridge.bind("closeNow", [&](const std::string&, BindingReply r) {
    window->close();
    r.resolve("null");
  });
  host->setHtml("<html><body><script>closeNow();</script></body></html>");
  g_timeout_add_seconds(60, +[](gpointer h) { static_cast<WebHost*>(h)->terminate(); return G_SOURCE_REMOVE; }, host.get());
  const auto start = std::chrono::steady_clock::now();
  host->run();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
  EXPECT_EQ(host->nativeHandle(), nullptr);
}

// The open chooser among the toplevels, or null.
GtkFileChooserDialog* openChooser() {
  GtkFileChooserDialog* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      found = GTK_FILE_CHOOSER_DIALOG(l->data);
  g_list_free(all);
  return found;
}

// Runs `act` on the chooser once it is open (from inside its nested loop).
void whenChooserOpens(std::function<void(GtkFileChooserDialog*)> act) {
  auto* box = new std::function<void(GtkFileChooserDialog*)>(std::move(act));
  g_timeout_add(100, +[](gpointer p) -> gboolean {
    auto* fn = static_cast<std::function<void(GtkFileChooserDialog*)>*>(p);
    GtkFileChooserDialog* d = openChooser();
    if (!d) return G_SOURCE_CONTINUE;
    (*fn)(d);
    delete fn;
    return G_SOURCE_REMOVE;
  }, box);
}

// Accepts once the chooser has taken `path` in (it loads folders lazily).
void acceptWhenChosen(GtkFileChooserDialog* d, std::string path) {
  struct Wait { GtkFileChooserDialog* d; std::string path; int tries = 0; };
  auto* w = new Wait{d, std::move(path)};
  g_timeout_add(100, +[](gpointer p) -> gboolean {
    auto* w = static_cast<Wait*>(p);
    char* now = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(w->d));
    const bool ready = now && w->path == now;
    g_free(now);
    if (!ready && ++w->tries < 200) return G_SOURCE_CONTINUE;
    gtk_dialog_response(GTK_DIALOG(w->d), GTK_RESPONSE_ACCEPT);
    delete w;
    return G_SOURCE_REMOVE;
  }, w);
}

TEST_F(GtkWindowTest, FileChooserTitleFiltersCancelAndChoice) {
  auto dialogs = createGtkDialogs(*host);
  const std::vector<FileFilter> filters = {{"Media Files", {"*.mp3", "*.flac"}},
                                           {"All Files", {"*.*"}}};
  std::string title, current;
  std::vector<std::string> names;
  bool modal = false, overMain = false;
  whenChooserOpens([&](GtkFileChooserDialog* d) {
    title = gtk_window_get_title(GTK_WINDOW(d));
    modal = gtk_window_get_modal(GTK_WINDOW(d));
    overMain = gtk_window_get_transient_for(GTK_WINDOW(d)) == gtk;
    GSList* list = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(d));
    for (GSList* l = list; l; l = l->next)
      names.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
    g_slist_free(list);
    if (GtkFileFilter* f = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(d)))
      current = gtk_file_filter_get_name(f);
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
  });
  EXPECT_EQ(dialogs->chooseFile("", filters), "");
  EXPECT_EQ(title, "Open");
  EXPECT_TRUE(modal);
  EXPECT_TRUE(overMain);
  EXPECT_EQ(names, (std::vector<std::string>{"Media Files", "All Files"}));
  EXPECT_EQ(current, "Media Files");

  // A real choice: an upper-case extension still counts as a media file.
  char dir[] = "/tmp/ostrel-chooser-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string file = std::string(dir) + "/Song Two.MP3";
  fclose(fopen(file.c_str(), "w"));
  whenChooserOpens([&](GtkFileChooserDialog* d) {
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(d), file.c_str());
    acceptWhenChosen(d, file);
  });
  EXPECT_EQ(dialogs->chooseFile("", filters), file);

  whenChooserOpens([&](GtkFileChooserDialog* d) {
    title = gtk_window_get_title(GTK_WINDOW(d));
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(d), dir);
    acceptWhenChosen(d, dir);
  });
  EXPECT_EQ(dialogs->chooseDirectory("Select Folder"), dir);
  EXPECT_EQ(title, "Select Folder");
  unlink(file.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace ostrel
