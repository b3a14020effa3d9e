// ThumbnailCache: the in-memory map and the background extractions, one
// per thumbnail file at a time, run through the owner's executor.
#include "backend/media/thumbnail_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace ostrel {
namespace {

// One running extraction: everyone who asked for this thumbnail file while
// it ran is told when it is done.
struct Flight {
  std::vector<std::string> mediaPaths;
  std::vector<ThumbnailDone> waiters;
};

bool nonEmptyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

struct ThumbnailCache::State {
  explicit State(ThumbnailCacheParts p) : parts(std::move(p)) {}

  const ThumbnailCacheParts parts;

  std::shared_mutex mapMu;
  std::unordered_map<std::string, std::string> map;  // media path -> thumbnail path

  std::mutex flightMu;
  std::unordered_map<std::string, std::shared_ptr<Flight>> flights;  // by thumbnail path

  std::mutex taskMu;
  std::condition_variable taskCv;
  int tasks = 0;

  std::atomic<bool> stopped{false};
  std::atomic<uint64_t> tempCounter{0};

  void remember(const std::string& mediaPath, const std::string& thumbPath) {
    std::unique_lock lock(mapMu);
    map.emplace(mediaPath, thumbPath);
  }

  void announce(const std::string& mediaPath, const std::string& thumbPath) {
    if (!parts.ready) return;
    try {
      parts.ready(mediaPath, thumbPath);
    } catch (...) {
      // The host's hook must not take an extraction thread down with it.
    }
  }

  // The temporary file sits in the thumbs folder, so the rename is atomic;
  // it keeps the ".jpg" ending for the frame grabber's sake.
  std::string tempPathFor(const std::string& thumbPath) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld-%llu.part.jpg", long(::getpid()),
                  static_cast<unsigned long long>(++tempCounter));
    return thumbPath + suffix;
  }

  bool extract(const std::string& mediaPath, const std::string& thumbPath) {
    const std::string temp = tempPathFor(thumbPath);
    const bool ok = ExtractThumbnail(mediaPath, temp, parts.shell).empty() && nonEmptyFile(temp) &&
                    ::rename(temp.c_str(), thumbPath.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
  }

  // Ends a flight: the map and the ready hook learn of a success, then
  // every waiter is told, then the task count drops.
  void finish(const std::string& thumbPath, Flight& flight, bool ok) {
    std::vector<std::string> who;
    std::vector<ThumbnailDone> waiters;
    {
      std::lock_guard lock(flightMu);
      flights.erase(thumbPath);
      who.swap(flight.mediaPaths);
      waiters.swap(flight.waiters);
    }
    ok = ok && nonEmptyFile(thumbPath);
    if (ok) {
      for (const std::string& m : who) {
        remember(m, thumbPath);
        announce(m, thumbPath);
      }
    }
    for (auto& w : waiters) {
      try {
        w(ok ? thumbPath : std::string());
      } catch (...) {
      }
    }
    std::lock_guard lock(taskMu);
    if (--tasks == 0) taskCv.notify_all();
  }

  // One extraction handed to the executor. Work the executor drops without
  // running still ends its flight (as a failure) when it is destroyed, so
  // no waiter waits forever.
  struct Job {
    std::shared_ptr<State> state;
    std::string mediaPath;
    std::string thumbPath;
    std::shared_ptr<Flight> flight;
    bool ended = false;

    void run() {
      ended = true;
      const bool ok = !state->stopped && state->extract(mediaPath, thumbPath);
      state->finish(thumbPath, *flight, ok);
    }
    ~Job() {
      if (!ended) state->finish(thumbPath, *flight, false);
    }
  };
};

ThumbnailCache::ThumbnailCache(ThumbnailCacheParts parts)
    : state_(std::make_shared<State>(std::move(parts))) {}

ThumbnailCache::~ThumbnailCache() {
  stop();
  waitForTasks();
}

std::string ThumbnailCache::diskPath(const std::string& mediaPath) const {
  return thumbnailFileIn(state_->parts.folder, mediaPath);
}

ThumbnailRequest ThumbnailCache::request(const std::string& mediaPath,
                                         ThumbnailDone whenDone) {
  State& s = *state_;
  {
    std::shared_lock lock(s.mapMu);
    auto it = s.map.find(mediaPath);
    if (it != s.map.end()) return {it->second, false};
  }
  ThumbnailRequest req{diskPath(mediaPath), false};
  if (req.thumbPath.empty()) return req;

  std::shared_ptr<Flight> start;
  {
    std::lock_guard lock(s.flightMu);
    auto it = s.flights.find(req.thumbPath);
    if (it != s.flights.end()) {
      // Join the running extraction instead of writing the same file twice.
      auto& who = it->second->mediaPaths;
      if (std::find(who.begin(), who.end(), mediaPath) == who.end()) who.push_back(mediaPath);
      if (whenDone) it->second->waiters.push_back(std::move(whenDone));
      req.pending = true;
      return req;
    }
    // Checked under the lock so an extraction finishing right now is seen.
    if (!nonEmptyFile(req.thumbPath)) {
      if (s.stopped) return req;
      start = std::make_shared<Flight>();
      start->mediaPaths.push_back(mediaPath);
      if (whenDone) start->waiters.push_back(std::move(whenDone));
      s.flights.emplace(req.thumbPath, start);
    }
  }
  if (!start) {
    s.remember(mediaPath, req.thumbPath);
    s.announce(mediaPath, req.thumbPath);
    return req;
  }

  req.pending = true;
  {
    std::lock_guard lock(s.taskMu);
    ++s.tasks;
  }
  // The job ends its flight however the executor treats it: run, dropped,
  // or refused with an exception (then destroyed here).
  auto job = std::make_shared<State::Job>();
  job->state = state_;
  job->mediaPath = mediaPath;
  job->thumbPath = req.thumbPath;
  job->flight = std::move(start);
  try {
    s.parts.run([job] { job->run(); });
  } catch (...) {
  }
  return req;
}

void ThumbnailCache::stop() { state_->stopped = true; }

bool ThumbnailCache::stopped() const { return state_->stopped; }

void ThumbnailCache::waitForTasks() {
  State& s = *state_;
  std::unique_lock lock(s.taskMu);
  s.taskCv.wait(lock, [&s] { return s.tasks == 0; });
}

}  // namespace ostrel
