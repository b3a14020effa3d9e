#pragma once
// The background pass that reads the tags of every library entry that has
// not been read yet (its Codec is empty), with the crash-isolated workers,
// and merges the results into the library by the first-play probe's rules.
//
// Results are merged in batches, at most one per `batchInterval`: each batch
// takes the library's write lock once, and the hooks hear of the entries
// that changed, of the progress, and that the library wants saving. Files
// that fail are recorded in FailedFiles and passed over until they change.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backend/library/library.h"
#include "backend/tags/failed_files.h"
#include "backend/tags/worker_pool.h"

namespace ostrel {

struct TagPassHooks {
  // All are called on the pass's thread, never two at a time; each may be empty.
  std::function<void(const std::vector<MediaFile>&)> changed;
  std::function<void(size_t done, size_t total)> progress;  // done == total: finished
  std::function<void()> dirty;                              // the library wants saving
  std::function<void(const std::vector<std::string>&)> readPaths;  // paths read this round
};

struct TagPassOptions {
  TagReadOptions read;
  std::chrono::milliseconds batchInterval{300};
};

// Paths of the entries still to read, in library order.
std::vector<std::string> unreadPaths(Library& library, FailedFiles& failed);

// The record the first-play probe would make from `result`.
MediaMetadata metadataFromResult(const TagReadResult& result);

// One pass over `paths`; returns how many were read. Stops early on `cancel`.
size_t runTagPass(Library& library, FailedFiles& failed, const std::vector<std::string>& paths,
                  const TagPassOptions& options, const TagPassHooks& hooks,
                  const std::atomic<bool>* cancel = nullptr, size_t doneBefore = 0,
                  size_t totalBefore = 0);

// Runs passes on request, one at a time: a request while a pass runs makes
// it look for unread entries once more when it ends, so entries added by a
// scan during a pass are read too. `spawn` starts work on a background thread.
class TagPassRunner {
 public:
  TagPassRunner(Library& library, FailedFiles& failed, TagPassOptions options, TagPassHooks hooks,
                std::function<void(std::function<void()>)> spawn);
  void request();
  // Asks a running pass to stop after the files in hand; returns at once.
  void cancel() { cancel_ = true; }
  bool running();

 private:
  void loop();

  Library& library_;
  FailedFiles& failed_;
  TagPassOptions options_;
  TagPassHooks hooks_;
  std::function<void(std::function<void()>)> spawn_;
  std::mutex mu_;
  bool running_ = false;
  bool again_ = false;
  std::atomic<bool> cancel_{false};
};

}  // namespace ostrel
