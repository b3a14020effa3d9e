#include "app/library/library_upkeep.h"

#include "app/library/library_folders.h"
#include "app/library/library_tags.h"
#include "app/library/library_watch.h"

namespace ostrel {

LibraryUpkeep::LibraryUpkeep(Library& library, const SettingsStore& settings, Tasks& tasks,
                             ScriptQueue& scripts, ThumbnailCache& thumbnails)
    : library_(library),
      settings_(settings),
      scripts_(scripts),
      tasks_(tasks),
      tags_(std::make_unique<LibraryTags>(library, tasks, scripts, thumbnails)),
      watch_(std::make_unique<LibraryWatch>(library, tasks, scripts, [this] { libraryGrew(); })) {}

LibraryUpkeep::~LibraryUpkeep() { stop(); }

void LibraryUpkeep::start() {
  followFolders();
  catchUpInBackground();
}

void LibraryUpkeep::followFolders() {
  setLibraryFolderListener([this](const std::string& folder, bool added) {
    if (added)
      watch_->watch(folder);
    else
      watch_->unwatch(folder);
  });
}

void LibraryUpkeep::catchUpInBackground() {
  if (caughtUp_.exchange(true)) return;
  tasks_.run([this] {
    if (stopped_) return;
    catchUp();
    libraryGrew();
  });
}

// What changed while the player was closed: new files in the remembered
// folders are taken in with the fast scan, missing ones marked.
void LibraryUpkeep::catchUp() {
  int64_t added = 0;
  for (const std::string& folder : libraryFolders(settings_)) {
    watch_->watch(folder);
    added += library_.ScanDirectoryFast(folder).first;
  }
  if (added > 0) scripts_.postEval("window.reloadLibrary&&window.reloadLibrary()");
  watch_->checkAvailability();
}

void LibraryUpkeep::libraryGrew() { tags_->request(); }

std::vector<int64_t> LibraryUpkeep::unavailable() { return watch_->unavailable(); }

void LibraryUpkeep::stop() {
  stopped_ = true;
  setLibraryFolderListener(nullptr);
  tags_->stop();
}

}  // namespace ostrel
