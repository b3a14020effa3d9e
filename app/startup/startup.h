#pragma once
// The core of start-up, before any window exists: the data folder, the
// settings and the library store. The host's full start-up (single instance,
// shell registration, media server, page, bindings, tray, loop) runs around
// these calls:
//
//   steps before: pin the window thread, single instance, app id, shell registration
//   CoreState core = startCore();      data folder + thumbs, settings store, an empty store
//   loadLibraryInBackground(...)       the library fills on the task pool meanwhile
//   steps after:  media server, page and icon files, bindings, hooks, loop
//   finishCore({pageFile, iconFile});  after the loop: delete the temporary files
//
// Called on the window thread; nothing else touches the stores until
// startCore() has returned.

#include <memory>
#include <string>
#include <vector>

#include "app/bindings/startup_notices.h"
#include "backend/library/library.h"
#include "backend/settings/settings.h"

namespace ostrel {

struct CoreState {
  std::string dataFolder;    // <home>/OstrelMediaPlayer
  std::string thumbsFolder;  // <data folder>/thumbs
  std::unique_ptr<SettingsStore> settings;  // never null: the defaults on any load failure
  std::unique_ptr<Library> library;  // never null; empty until loaded (see below)
  // A damaged settings file's notice is in at once, the library's once loaded.
  std::unique_ptr<StartupNotices> notices;  // never null
  bool foldersCreated = false;       // false when the folders could not be made (ignored otherwise)
};

// Creates the data folder and its "thumbs" folder (with missing parents,
// 0755; a failure is ignored, the stores meet it when they write), removes
// temporary files that a killed save left, loads the settings and creates
// the library store from their files in the data folder.
CoreState startCore();

// After the loop: deletes each temporary file that was written (empty paths
// are skipped).
class Tasks;

// Loads library.json into `library` on the task pool while the window and
// its web process start. Returns once the load holds the store's lock, so
// whoever reads the store from then on gets all of it (and waits for it).
// A damaged file is moved aside at once, what was recovered written in its
// place, and `notices` told; finished either way.
void loadLibraryInBackground(Library& library, Tasks& tasks, StartupNotices& notices);

void finishCore(const std::vector<std::string>& temporaryFiles);

}  // namespace ostrel
