// GIO implementation of the desktop hand-offs. The file-manager request
// waits for the D-Bus reply to know whether to fall back; its caller runs
// it on a worker (see platform/shell.h).

#include <gio/gio.h>

#include "platform/shell.h"

namespace ostrel {
namespace {

std::string fileUri(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string out = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return out;
}

bool launchUri(const std::string& uri) {
  if (uri.empty()) return false;
  GError* error = nullptr;
  const bool started = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return started;
}

bool fileManagerShowItem(const std::string& uri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (error) g_error_free(error);
    return false;
  }
  const char* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  g_object_unref(bus);
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
  return reply != nullptr;
}

class GioShell : public DesktopShell {
 public:
  void openWithDefault(const std::string& path) override { launchUri(fileUri(path)); }
  void openUrl(const std::string& url) override { launchUri(url); }
  bool showInFileManager(const std::string& path) override {
    if (fileManagerShowItem(fileUri(path))) return true;
    bool shown = false;
    GFile* file = g_file_new_for_path(path.c_str());
    GFile* parent = g_file_get_parent(file);
    if (parent) {
      char* uri = g_file_get_uri(parent);
      if (uri) shown = launchUri(uri);
      g_free(uri);
      g_object_unref(parent);
    }
    g_object_unref(file);
    return shown;
  }
};

}  // namespace

std::unique_ptr<DesktopShell> makeDesktopShell() { return std::make_unique<GioShell>(); }

}  // namespace ostrel
