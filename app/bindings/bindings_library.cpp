// The library's upkeep as the page sees it: the remembered folders and the
// entries whose files are missing.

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
}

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
  running->start();
  return upkeep;
}

}  // namespace ostrel
