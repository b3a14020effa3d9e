// The tray icon as an Ayatana AppIndicator (StatusNotifierItem over D-Bus).
//
// The icon counts as shown only while the indicator is registered with a
// StatusNotifierWatcher *and* the watcher reports a host that draws items;
// an indicator left waiting for a watcher that never comes (a virtual X
// server, a bare window manager) is no tray. The GtkStatusIcon fallback of
// the library is switched off, so no hidden XEmbed icon stands in for it.
//
// The host loads the icon image by name from a private folder that lives as
// long as the tray; it is removed when the tray goes.

#include "platform/tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <span>

#include "platform/linux/ico_images.h"

namespace ostrel {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kIconName = "ostrel-tray";
constexpr int kIconSize = 64;

// The largest image of an .ico at the tray's size, or whatever the image
// loaders make of another kind of file.
GdkPixbuf* loadIcon(const std::string& iconFile) {
  gchar* data = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(iconFile.c_str(), &data, &size, nullptr)) return nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  std::span<const uint8_t> best;
  int bestWidth = 0;
  for (const auto& img : gtkhost::readIcoDirectory({bytes, size})) {
    if (img.png && img.width > bestWidth) {
      best = img.bytes;
      bestWidth = img.width;
    }
  }
  GdkPixbuf* image = nullptr;
  if (!best.empty()) {
    GInputStream* in = g_memory_input_stream_new_from_data(best.data(), best.size(), nullptr);
    image = gdk_pixbuf_new_from_stream_at_scale(in, kIconSize, kIconSize, TRUE, nullptr, nullptr);
    g_object_unref(in);
  }
  g_free(data);
  if (!image) image = gdk_pixbuf_new_from_file_at_size(iconFile.c_str(), kIconSize, kIconSize, nullptr);
  return image;
}

// A PNG copy of the icon in a fresh private folder; empty when it could not
// be made.
std::string writeIconFolder(const std::string& iconFile) {
  if (iconFile.empty()) return {};
  GdkPixbuf* image = loadIcon(iconFile);
  if (!image) return {};
  std::string folder;
  if (gchar* dir = g_dir_make_tmp("ostrel-tray-XXXXXX", nullptr)) {
    folder = dir;
    g_free(dir);
    const std::string png = folder + "/" + kIconName + ".png";
    if (!gdk_pixbuf_save(image, png.c_str(), "png", nullptr, nullptr)) {
      g_rmdir(folder.c_str());
      folder.clear();
    }
  }
  g_object_unref(image);
  return folder;
}

void removeIconFolder(const std::string& folder) {
  if (folder.empty()) return;
  g_unlink((folder + "/" + kIconName + ".png").c_str());
  g_rmdir(folder.c_str());
}

class IndicatorTray final : public Tray {
 public:
  IndicatorTray(const std::string& iconFile, TrayActions actions);
  ~IndicatorTray() override;

  bool shown() const override { return shown_; }
  void remove() override;

 private:
  static void onConnection(AppIndicator*, gboolean connected, gpointer self);
  static void onWatcherProxy(GObject*, GAsyncResult* result, gpointer self);
  static void onWatcherSignal(GDBusProxy*, gchar*, gchar* signal, GVariant*, gpointer self);
  static void onWatcherOwner(GObject*, GParamSpec*, gpointer self);
  static void onHostRegistered(GObject* bus, GAsyncResult* result, gpointer self);

  GtkWidget* buildMenu();
  void readHostRegistered();
  void update();

  TrayActions actions_;
  std::string iconFolder_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  GDBusProxy* watcher_ = nullptr;
  GCancellable* cancel_ = g_cancellable_new();
  bool connected_ = false;
  bool hostRegistered_ = false;
  bool shown_ = false;
};

IndicatorTray::IndicatorTray(const std::string& iconFile, TrayActions actions)
    : actions_(std::move(actions)), iconFolder_(writeIconFolder(iconFile)) {
  // No XEmbed stand-in: only a StatusNotifier host counts as a tray.
  auto* klass = static_cast<AppIndicatorClass*>(g_type_class_ref(APP_INDICATOR_TYPE));
  klass->fallback = nullptr;
  klass->unfallback = nullptr;

  indicator_ = iconFolder_.empty()
                   ? app_indicator_new("ostrel-media-player", "audio-x-generic",
                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS)
                   : app_indicator_new_with_path("ostrel-media-player", kIconName,
                                                 APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                 iconFolder_.c_str());
  g_type_class_unref(klass);
  app_indicator_set_title(indicator_, "Ostrel Media Player");
  g_signal_connect(indicator_, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(onConnection),
                   this);
  menu_ = buildMenu();
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);

  g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_NONE, nullptr, kWatcherName,
                           kWatcherPath, kWatcherName, cancel_, onWatcherProxy, this);
}

IndicatorTray::~IndicatorTray() {
  g_cancellable_cancel(cancel_);
  g_object_unref(cancel_);
  actions_ = {};
  remove();
  if (watcher_) {
    g_signal_handlers_disconnect_by_data(watcher_, this);
    g_object_unref(watcher_);
  }
  removeIconFolder(iconFolder_);
}

GtkWidget* IndicatorTray::buildMenu() {
  GtkWidget* menu = gtk_menu_new();
  // Each item calls the action of that name at the moment it is picked
  // (actions_ is emptied before the tray goes away).
  using Action = std::function<void()> TrayActions::*;
  auto item = [&](const char* label, Action action) {
    GtkWidget* it = gtk_menu_item_new_with_label(label);
    auto* slot = new Action(action);
    g_object_set_data_full(G_OBJECT(it), "ostrel-action", slot,
                           [](gpointer p) { delete static_cast<Action*>(p); });
    g_signal_connect(it, "activate", G_CALLBACK(+[](GtkMenuItem* self, IndicatorTray* tray) {
                       auto* a = static_cast<Action*>(g_object_get_data(G_OBJECT(self), "ostrel-action"));
                       if (a && tray->actions_.*(*a)) (tray->actions_.*(*a))();
                     }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), it);
    return it;
  };
  GtkWidget* open = item("Open Ostrel Media Player", &TrayActions::open);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  item("Play/Pause", &TrayActions::playPause);
  item("Previous", &TrayActions::previous);
  item("Next", &TrayActions::next);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  item("Quit", &TrayActions::quit);
  gtk_widget_show_all(menu);
  // A middle click on the icon (the nearest thing to a double-click that
  // StatusNotifier hosts pass on) opens the window.
  app_indicator_set_secondary_activate_target(indicator_, open);
  return menu;
}

void IndicatorTray::remove() {
  if (!indicator_) return;
  g_signal_handlers_disconnect_by_data(indicator_, this);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
  g_object_unref(indicator_);  // unregisters the item from the watcher
  indicator_ = nullptr;
  connected_ = false;
  update();
}

void IndicatorTray::onConnection(AppIndicator*, gboolean connected, gpointer self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  tray->connected_ = connected;
  tray->readHostRegistered();
  tray->update();
}

void IndicatorTray::onWatcherProxy(GObject*, GAsyncResult* result, gpointer self) {
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, nullptr);
  if (!proxy) return;  // no session bus, or the tray is gone (cancelled)
  auto* tray = static_cast<IndicatorTray*>(self);
  tray->watcher_ = proxy;
  g_signal_connect(proxy, "g-signal", G_CALLBACK(onWatcherSignal), tray);
  g_signal_connect(proxy, "notify::g-name-owner", G_CALLBACK(onWatcherOwner), tray);
  tray->readHostRegistered();
  tray->update();
}

void IndicatorTray::onWatcherSignal(GDBusProxy*, gchar*, gchar* signal, GVariant*, gpointer self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  const std::string name = signal;
  if (name == "StatusNotifierHostRegistered") tray->hostRegistered_ = true;
  if (name == "StatusNotifierHostUnregistered") tray->readHostRegistered();
  tray->update();
}

void IndicatorTray::onWatcherOwner(GObject*, GParamSpec*, gpointer self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  tray->readHostRegistered();
  tray->update();
}

// The watcher's own word on whether any host draws items, read afresh:
// watchers announce hosts with signals, not always with property changes.
void IndicatorTray::readHostRegistered() {
  if (!watcher_) return;
  gchar* owner = g_dbus_proxy_get_name_owner(watcher_);
  if (!owner) {
    hostRegistered_ = false;
    return;
  }
  g_free(owner);
  g_dbus_connection_call(g_dbus_proxy_get_connection(watcher_), kWatcherName, kWatcherPath,
                         "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, cancel_,
                         onHostRegistered, this);
}

void IndicatorTray::onHostRegistered(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_clear_error(&error);
  if (cancelled) return;  // the tray is gone
  auto* tray = static_cast<IndicatorTray*>(self);
  bool registered = false;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    registered = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
                 g_variant_get_boolean(value);
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
  }
  tray->hostRegistered_ = registered;
  tray->update();
}

void IndicatorTray::update() {
  const bool now = indicator_ && connected_ && hostRegistered_;
  if (now == shown_) return;
  shown_ = now;
  if (actions_.shownChanged) actions_.shownChanged(now);
}

}  // namespace

std::unique_ptr<Tray> createTray(const std::string& iconFile, TrayActions actions) {
  return std::make_unique<IndicatorTray>(iconFile, std::move(actions));
}

}  // namespace ostrel
