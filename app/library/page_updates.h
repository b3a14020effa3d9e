#pragma once
// Library changes as the page learns them: the entries that changed (a
// probe, tags read in the background, a thumbnail) or were added (a scan, a
// file taken in) travel to the page as small batches of whole entries,
// evaluated as window.onLibraryDelta (libraryDeltaScript); the page merges
// them into its copy by id. Never a reload of the whole library.
//
// Any thread. Ids are collected and sent at most once per interval; each
// batch carries at most `batchSize` entries, read from the store when sent.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/tasks/tasks.h"
#include "backend/library/library.h"

namespace ostrel {

class PageUpdates {
 public:
  PageUpdates(Tasks& tasks, Bridge& bridge, Library& library,
              std::chrono::milliseconds interval = std::chrono::milliseconds(250),
              size_t batchSize = 500);

  void entriesChanged(const std::vector<int64_t>& ids);
  void entryChanged(int64_t id) { entriesChanged({id}); }
  // Sends what is collected now, on the calling thread's turn (used before
  // a callback that tells the page a scan ended).
  void flush();

 private:
  Tasks& tasks_;
  Bridge& bridge_;
  Library& library_;
  std::chrono::milliseconds interval_;
  size_t batchSize_;

  std::mutex mu_;
  std::vector<int64_t> ids_;
  bool armed_ = false;
};

// window.onLibraryDelta("<JSON list of entries>")
std::string libraryDeltaScript(const std::vector<MediaFile>& entries);

}  // namespace ostrel
