#include "app/bindings/library_upkeep.h"

#include "app/bridge/binding_args.h"
#include "app/bindings/library_folders.h"
#include "app/bindings/library_tags.h"
#include "app/bindings/library_watch.h"
#include "backend/json/json_writer.h"

namespace ostrel {
namespace {

// What changed while the player was closed: new files in the remembered
// folders are taken in with the fast scan, missing ones marked.
void catchUp(AppContext& app, LibraryWatch& watch) {
  int64_t added = 0;
  for (const std::string& folder : libraryFolders(app.settings)) {
    watch.watch(folder);
    added += app.library.ScanDirectoryFast(folder).first;
  }
  if (added > 0) app.scripts.postEval("window.reloadLibrary&&window.reloadLibrary()");
  watch.checkAvailability();
}

}  // namespace

void startLibraryUpkeep(AppContext& app) {
  // Both live as long as the process, like the tasks that use them.
  auto* tags = new LibraryTags(app);
  auto* watch = new LibraryWatch(app);
  app.libraryGrew = [tags] { tags->request(); };
  setLibraryFolderListener([watch](const std::string& folder, bool added) {
    if (added)
      watch->watch(folder);
    else
      watch->unwatch(folder);
  });
  bindJson<>(app.host, "getUnavailableMedia", [watch] {
    std::string out;
    JsonWriter(out, false).array(watch->unavailable());
    return out;
  });
  app.tasks.run([&app, watch] {
    catchUp(app, *watch);
    app.libraryGrew();
  });
}

}  // namespace ostrel
