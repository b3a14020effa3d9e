#pragma once
// Reads the tags of every library entry in the background, with the tag
// worker processes, after each scan or intake and at start-up: the page
// hears of changed entries in batches (window.onLibraryDelta), of the
// progress (window.onTagProgress), and the library is saved through the
// debounced save. Thumbnails for the entries read follow in the same pass.
//
// Safe to call from any thread. Owned by the library upkeep; the pool's
// work that refers to it must be finished before it goes.

#include <memory>
#include <string>

#include "app/bridge/script_queue.h"
#include "app/tasks/tasks.h"
#include "backend/library/library.h"
#include "backend/media/thumbnail_cache.h"

namespace ostrel {

class LibraryTags {
 public:
  LibraryTags(Library& library, Tasks& tasks, ScriptQueue& scripts, ThumbnailCache& thumbnails);
  ~LibraryTags();
  // Looks for entries whose tags are unread and reads them.
  void request();
  // Stops a running pass after the files in hand (at shutdown).
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The worker executable for the running program (tagWorkerPathFor of
// /proc/self/exe).
std::string tagWorkerPath();

// Where the worker is for the program at `exePath`: beside it when it is
// there (a build folder), else in <prefix>/libexec/ostrel/ of an installed
// <prefix>/bin/ program. Never depends on where the sources were built.
std::string tagWorkerPathFor(const std::string& exePath);

// window.onTagProgress(done, total)
std::string tagProgressScript(size_t done, size_t total);

}  // namespace ostrel
