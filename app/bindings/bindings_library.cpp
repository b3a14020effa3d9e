// The library's upkeep as the page sees it: the remembered folders and the
// entries whose files are missing.

#include <sys/stat.h>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/library/library_folders.h"
#include "backend/json/json_writer.h"

namespace ostrel {

void bindLibraryFolders(AppContext& app) {
  bindJson<>(app.host, "getLibraryFolders", [&app] {
    std::string out;
    JsonWriter(out, false).array(libraryFolders(app.settings));
    return out;
  });
  bindJson<std::string>(app.host, "removeLibraryFolder", [&app](const std::string& folder) {
    std::string out;
    JsonWriter(out, false).beginObject().member("ok", forgetLibraryFolder(app.settings, folder)).endObject();
    return out;
  });
  // Undo of a removal: the folder is remembered and watched again. Its
  // entries never left the library, so nothing is scanned.
  bindJson<std::string>(app.host, "restoreLibraryFolder", [&app](const std::string& folder) {
    struct stat st{};
    const bool isFolder = !folder.empty() && folder.front() == '/' && ::stat(folder.c_str(), &st) == 0 &&
                          S_ISDIR(st.st_mode);
    if (isFolder) rememberLibraryFolder(app.settings, folder);
    std::string out;
    JsonWriter(out, false).beginObject().member("ok", isFolder).endObject();
    return out;
  });
}

namespace {
constexpr std::chrono::seconds kCatchUpAtTheLatest{15};
}  // namespace

std::unique_ptr<LibraryUpkeep> startLibraryUpkeep(AppContext& app) {
  auto upkeep = std::make_unique<LibraryUpkeep>(app.library, app.settings, app.tasks, app.scripts,
                                                app.thumbnails);
  LibraryUpkeep* running = upkeep.get();
  app.libraryGrew = [running] { running->libraryGrew(); };
  bindJson<>(app.host, "getUnavailableMedia", [running] {
    std::string out;
    JsonWriter(out, false).array(running->unavailable());
    return out;
  });
  running->followFolders();
  // The start-up rescan and availability check wait for the page's first
  // screens (or, should it never say so, for a while).
  alsoWhenUiReady(app, [running] { running->catchUpInBackground(); });
  app.tasks.after(kCatchUpAtTheLatest, [running] { running->catchUpInBackground(); });
  return upkeep;
}

}  // namespace ostrel
