#pragma once
// Reads the tags of every library entry in the background, with the tag
// worker processes, after each scan or intake and at start-up: the page
// hears of changed entries in batches (window.onLibraryDelta), of the
// progress (window.onTagProgress), and the library is saved through the
// debounced save. Thumbnails for the entries read follow in the same pass.
//
// Safe to call from any thread. Lives as long as the process.

#include <memory>
#include <string>

#include "app/bindings/app_context.h"

namespace ostrel {

class LibraryTags {
 public:
  explicit LibraryTags(AppContext& app);
  ~LibraryTags();
  // Looks for entries whose tags are unread and reads them.
  void request();
  // Stops a running pass after the files in hand (at shutdown).
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The worker executable beside our own.
std::string tagWorkerPath();

// window.onLibraryDelta("<JSON list of entries>")
std::string libraryDeltaScript(const std::vector<MediaFile>& entries);
// window.onTagProgress(done, total)
std::string tagProgressScript(size_t done, size_t total);

}  // namespace ostrel
