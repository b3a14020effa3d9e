#pragma once
// Keeps the library in step with the disk while the player runs: the tags
// of every entry read in the background, the remembered library folders
// rescanned at start-up and watched afterwards.
//
// Owned by the application object: made after the library, the settings,
// the task pool, the script queue and the thumbnail cache (thumbnails for
// the entries read); stop() before the pool's shutdown, destroyed after it
// and before the library.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/bridge/script_queue.h"
#include "app/tasks/tasks.h"
#include "backend/library/library.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/settings/settings.h"

namespace ostrel {

class LibraryTags;
class LibraryWatch;

class LibraryUpkeep {
 public:
  LibraryUpkeep(Library& library, const SettingsStore& settings, Tasks& tasks, ScriptQueue& scripts,
                ThumbnailCache& thumbnails);
  ~LibraryUpkeep();
  LibraryUpkeep(const LibraryUpkeep&) = delete;
  LibraryUpkeep& operator=(const LibraryUpkeep&) = delete;

  // followFolders, then catchUpInBackground.
  void start();
  // Watches the folders the list gains from now on and stops watching the
  // ones it loses.
  void followFolders();
  // On the task pool, once: rescans the remembered folders, marks missing
  // files and reads the tags not read yet (the window is never kept
  // waiting). The player asks once its page has drawn the library, so this
  // work does not compete with the start.
  void catchUpInBackground();
  // Entries may have been added (scan, intake): reads their tags.
  void libraryGrew();
  // Ids of the entries whose files are missing.
  std::vector<int64_t> unavailable();
  // Cancels a running tag pass after the files in hand and stops following
  // the folders' list. Safe to call more than once.
  void stop();

 private:
  void catchUp();

  Library& library_;
  const SettingsStore& settings_;  // the remembered folders
  ScriptQueue& scripts_;
  Tasks& tasks_;
  std::unique_ptr<LibraryTags> tags_;
  std::unique_ptr<LibraryWatch> watch_;
  std::atomic<bool> caughtUp_{false};
  std::atomic<bool> stopped_{false};
};

}  // namespace ostrel
