// The tray icon under a virtual X server and a private session bus: with
// no StatusNotifier host it never counts as shown; with a (stand-in) watcher
// that reports a host, it does, and removing it takes that back.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tray.h"
#include "tests/smoke/gtk_loop.h"

namespace ostrel {
namespace {

std::string iconFile() { return std::string(OSTREL_SOURCE_DIR) + "/ui/icon/ostrel.ico"; }

// Leftover private icon folders of the tray in the temporary folder.
int trayFolders() {
  int n = 0;
  GDir* dir = g_dir_open(g_get_tmp_dir(), 0, nullptr);
  if (!dir) return 0;
  while (const gchar* name = g_dir_read_name(dir))
    if (g_str_has_prefix(name, "ostrel-tray-")) ++n;
  g_dir_close(dir);
  return n;
}

struct Events {
  std::vector<bool> shown;
};

TEST(Tray, NoHostNoTray) {
  const int before = trayFolders();
  Events events;
  auto tray = createTray(iconFile(), {[] {}, [] {}, [&](bool s) { events.shown.push_back(s); }});
  ASSERT_TRUE(tray);
  EXPECT_EQ(trayFolders(), before + 1);
  pump(1500);
  EXPECT_FALSE(tray->shown());
  EXPECT_TRUE(events.shown.empty());
  tray->remove();
  EXPECT_TRUE(events.shown.empty());
  tray.reset();
  EXPECT_EQ(trayFolders(), before);
}

// A minimal StatusNotifierWatcher that accepts every item and says a host
// is there, as a desktop panel's watcher does.
class StandInWatcher {
 public:
  StandInWatcher() {
    static const char* xml = R"(<node><interface name="org.kde.StatusNotifierWatcher">
      <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
      <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
      <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
      <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
      <property name="ProtocolVersion" type="i" access="read"/>
      <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
      <signal name="StatusNotifierHostRegistered"/>
    </interface></node>)";
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant*, GDBusMethodInvocation* call, gpointer self) {
          if (std::string(method) == "RegisterStatusNotifierItem")
            ++static_cast<StandInWatcher*>(self)->items;
          g_dbus_method_invocation_return_value(call, nullptr);
        },
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
            GError**, gpointer) -> GVariant* {
          const std::string p = property;
          if (p == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
          if (p == "ProtocolVersion") return g_variant_new_int32(0);
          return g_variant_new_strv(nullptr, 0);
        },
        nullptr, {}};
    object_ = g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher",
                                                info_->interfaces[0], &vtable, this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(bus_, "org.kde.StatusNotifierWatcher",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, +[](GDBusConnection*, const gchar*, gpointer self) {
                                            static_cast<StandInWatcher*>(self)->owned = true;
                                          }, nullptr, this, nullptr);
    pumpUntil([this] { return owned; });
  }
  ~StandInWatcher() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(bus_, object_);
    g_dbus_node_info_unref(info_);
    g_object_unref(bus_);
  }
  int items = 0;
  bool owned = false;

 private:
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint object_ = 0;
  guint owner_ = 0;
};

TEST(Tray, ShownOnceAHostShowsIt) {
  StandInWatcher watcher;
  ASSERT_TRUE(watcher.owned);
  Events events;
  auto tray = createTray(iconFile(), {[] {}, [] {}, [&](bool s) { events.shown.push_back(s); }});
  pumpUntil([&] { return tray->shown(); });
  EXPECT_TRUE(tray->shown());
  EXPECT_EQ(watcher.items, 1);
  EXPECT_EQ(events.shown, std::vector<bool>{true});
  tray->remove();
  EXPECT_FALSE(tray->shown());
  EXPECT_EQ(events.shown, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace ostrel
