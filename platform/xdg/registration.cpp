// Writing the desktop entry and the icons, and telling the desktop.

#include <gio/gio.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"
#include "platform/linux/ico_images.h"
#include "platform/registration.h"

namespace ostrel {
namespace {

std::string userDataHome() {
  const char* env = std::getenv("XDG_DATA_HOME");
  if (env && *env == '/') return env;
  return joinPath(homeFolder(), ".local/share");
}

// Replaces `path` with `bytes` unless it already holds exactly them.
// Returns whether it wrote; a failure goes to `error` (first one kept).
bool writeWhenChanged(const std::string& path, std::string_view bytes, std::string& error) {
  std::string current;
  if (readWholeFile(path, current) && current == bytes) return false;
  std::string failure = writeFileAtomic(path, bytes);
  if (failure.empty()) return true;
  if (error.empty()) error = path + ": " + failure;
  return false;
}

// The desktop's cache of which program opens which type, when the tool is
// installed; not waited for.
void updateDesktopDatabase(const std::string& applications) {
  gchar* tool = g_find_program_in_path("update-desktop-database");
  if (!tool) return;
  gchar* argv[] = {tool, const_cast<gchar*>(applications.c_str()), nullptr};
  g_spawn_async(nullptr, argv, nullptr,
                GSpawnFlags(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                nullptr, nullptr, nullptr);
  g_free(tool);
}

}  // namespace

RegistrationResult registerAssociations(const std::string& exePath, std::string_view icoBytes,
                                        const std::string& dataHome) {
  RegistrationResult result;
  if (exePath.empty()) return result;
  const std::string base = dataHome.empty() ? userDataHome() : dataHome;

  auto bytes = reinterpret_cast<const uint8_t*>(icoBytes.data());
  for (const auto& image : gtkhost::readIcoDirectory({bytes, icoBytes.size()})) {
    if (!image.png || image.width != image.height) continue;
    const std::string size = std::to_string(image.width);
    const std::string path = base + "/icons/hicolor/" + size + "x" + size + "/apps/" + kIconName + ".png";
    writeWhenChanged(path, {reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()},
                     result.error);
  }

  const std::string applications = base + "/applications";
  result.entryChanged =
      writeWhenChanged(applications + "/" + kDesktopEntryName,
                       desktopEntryText(exePath) + kGeneratedMark + "\n", result.error);
  if (result.entryChanged) updateDesktopDatabase(applications);
  return result;
}

std::string installedEntryFor(const std::string& exePath) {
  const size_t slash = exePath.rfind('/');
  if (slash == std::string::npos) return "";
  const std::string entry =
      exePath.substr(0, slash) + "/../share/applications/" + kDesktopEntryName;
  return access(entry.c_str(), R_OK) == 0 ? entry : "";
}

bool removeGeneratedEntry(const std::string& dataHome) {
  const std::string applications = (dataHome.empty() ? userDataHome() : dataHome) + "/applications";
  const std::string path = applications + "/" + kDesktopEntryName;
  std::string text;
  if (!readWholeFile(path, text)) return false;
  // A whole line, so a mark quoted inside another key's value does not count.
  if (("\n" + text).find(std::string("\n") + kGeneratedMark + "\n") == std::string::npos) return false;
  if (unlink(path.c_str()) != 0) return false;
  updateDesktopDatabase(applications);
  return true;
}

std::string runningExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

}  // namespace ostrel
