#include "app/startup/startup.h"

#include <unistd.h>

#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"

namespace ostrel {

CoreState startCore() {
  CoreState core;
  core.dataFolder = dataFolder();
  core.thumbsFolder = thumbsFolder();
  // makeFolders creates the data folder on the way to thumbs.
  core.foldersCreated = makeFolders(core.thumbsFolder);
  core.settings = std::make_unique<SettingsStore>(settingsPath());
  // A save killed half-way leaves its temporary file; nothing is writing yet.
  removeStaleTemporaries(libraryPath());
  removeStaleTemporaries(settingsPath());
  core.library = Library::NewLibrary();
  return core;
}

void finishCore(const std::vector<std::string>& temporaryFiles) {
  for (const std::string& path : temporaryFiles) {
    if (!path.empty()) ::unlink(path.c_str());
  }
}

}  // namespace ostrel
