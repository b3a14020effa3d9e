#pragma once
// Keeps the library in step with the remembered folders while the player
// runs: a new media file is taken in once it is complete, a removed one is
// shown unavailable (its entry, plays and playlist places stay) until it
// comes back, and a file moved or renamed inside the folders keeps its
// entry. The page hears of it through window.onLibraryDelta and
// window.onMediaAvailability. Thread-safe; owned by the library upkeep.

#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "app/bridge/script_queue.h"
#include "app/tasks/tasks.h"
#include "backend/library/library.h"

namespace ostrel {

class LibraryWatch {
 public:
  // `grew` is called after new files were taken in.
  LibraryWatch(Library& library, Tasks& tasks, ScriptQueue& scripts, std::function<void()> grew);
  ~LibraryWatch();
  void watch(const std::string& folder);
  void unwatch(const std::string& folder);
  // Marks every entry whose file is missing now (start-up).
  void checkAvailability();
  std::vector<int64_t> unavailable();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// window.onMediaAvailability("{\"unavailable\":[ids]}")
std::string availabilityScript(const std::vector<int64_t>& unavailable);

}  // namespace ostrel
