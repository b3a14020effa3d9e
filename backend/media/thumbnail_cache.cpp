// GetOrCreateThumbnail: the in-memory map, the hooks and the background
// extractions, one per thumbnail file at a time.
#include "backend/media/thumbnail_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend/media/thumbnail_hooks.h"

namespace ostrel {
namespace {

// One running extraction: everyone who asked for this thumbnail file while
// it ran is told when it is done.
struct Flight {
  std::vector<std::string> mediaPaths;
  std::promise<void> promise;
  std::shared_future<void> done;
};

struct CacheState {
  std::shared_mutex mapMu;
  std::unordered_map<std::string, std::string> map;  // media path -> thumbnail path

  std::mutex hookMu;
  ThumbnailReadyHook ready;
  ShellThumbnailHook shell;

  std::mutex flightMu;
  std::unordered_map<std::string, std::shared_ptr<Flight>> flights;  // by thumbnail path

  std::mutex taskMu;
  std::condition_variable taskCv;
  int tasks = 0;

  std::atomic<uint64_t> tempCounter{0};
};

// Never destroyed: extraction threads may outlive static destruction.
CacheState& state() {
  static auto* s = new CacheState;
  return *s;
}

bool nonEmptyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

void remember(const std::string& mediaPath, const std::string& thumbPath) {
  std::unique_lock lock(state().mapMu);
  state().map.emplace(mediaPath, thumbPath);
}

void announce(const std::string& mediaPath, const std::string& thumbPath) {
  if (ThumbnailReadyHook hook = thumbnailReadyHook(); hook) {
    try {
      hook(mediaPath, thumbPath);
    } catch (...) {
      // The host's hook must not take an extraction thread down with it.
    }
  }
}

// The temporary file sits in the thumbs folder, so the rename is atomic;
// it keeps the ".jpg" ending for the frame grabber's sake.
std::string tempPathFor(const std::string& thumbPath) {
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld-%llu.part.jpg", long(::getpid()),
                static_cast<unsigned long long>(++state().tempCounter));
  return thumbPath + suffix;
}

void runExtraction(const std::string& mediaPath, const std::string& thumbPath,
                   std::shared_ptr<Flight> flight) {
  const std::string temp = tempPathFor(thumbPath);
  bool ok = ExtractThumbnail(mediaPath, temp).empty() && nonEmptyFile(temp) &&
            ::rename(temp.c_str(), thumbPath.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());

  std::vector<std::string> who;
  {
    std::lock_guard lock(state().flightMu);
    state().flights.erase(thumbPath);
    who.swap(flight->mediaPaths);
  }
  if (ok && nonEmptyFile(thumbPath)) {
    for (const std::string& m : who) {
      remember(m, thumbPath);
      announce(m, thumbPath);
    }
  }
  flight->promise.set_value();
}

void taskEnded() {
  std::lock_guard lock(state().taskMu);
  if (--state().tasks == 0) state().taskCv.notify_all();
}

}  // namespace

ThumbnailReadyHook thumbnailReadyHook() {
  std::lock_guard lock(state().hookMu);
  return state().ready;
}

ShellThumbnailHook shellThumbnailHook() {
  std::lock_guard lock(state().hookMu);
  return state().shell;
}

void setThumbnailReadyHook(ThumbnailReadyHook hook) {
  std::lock_guard lock(state().hookMu);
  state().ready = std::move(hook);
}

void setShellThumbnailHook(ShellThumbnailHook hook) {
  std::lock_guard lock(state().hookMu);
  state().shell = std::move(hook);
}

ThumbnailRequest requestThumbnail(const std::string& mediaPath) {
  {
    std::shared_lock lock(state().mapMu);
    auto it = state().map.find(mediaPath);
    if (it != state().map.end()) return {it->second, {}};
  }
  ThumbnailRequest req{thumbnailDiskPath(mediaPath), {}};
  if (req.thumbPath.empty()) return req;

  std::shared_ptr<Flight> start;
  {
    std::lock_guard lock(state().flightMu);
    auto it = state().flights.find(req.thumbPath);
    if (it != state().flights.end()) {
      // Join the running extraction instead of writing the same file twice.
      auto& who = it->second->mediaPaths;
      if (std::find(who.begin(), who.end(), mediaPath) == who.end()) who.push_back(mediaPath);
      req.done = it->second->done;
      return req;
    }
    // Checked under the lock so an extraction finishing right now is seen.
    if (!nonEmptyFile(req.thumbPath)) {
      start = std::make_shared<Flight>();
      start->mediaPaths.push_back(mediaPath);
      start->done = start->promise.get_future().share();
      state().flights.emplace(req.thumbPath, start);
    }
  }
  if (!start) {
    remember(mediaPath, req.thumbPath);
    announce(mediaPath, req.thumbPath);
    return req;
  }

  req.done = start->done;
  {
    std::lock_guard lock(state().taskMu);
    ++state().tasks;
  }
  try {
    std::thread([mediaPath, thumbPath = req.thumbPath, start] {
      runExtraction(mediaPath, thumbPath, start);
      taskEnded();
    }).detach();
  } catch (...) {
    // No thread to be had: give up on this request; the next one retries.
    {
      std::lock_guard lock(state().flightMu);
      state().flights.erase(req.thumbPath);
    }
    start->promise.set_value();
    taskEnded();
  }
  return req;
}

std::string GetOrCreateThumbnail(const std::string& mediaPath) {
  return requestThumbnail(mediaPath).thumbPath;
}

void waitForThumbnailTasks() {
  std::unique_lock lock(state().taskMu);
  state().taskCv.wait(lock, [] { return state().tasks == 0; });
}

}  // namespace ostrel
