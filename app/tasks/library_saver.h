#pragma once
// The one background saver of the library. A change marks the store dirty;
// the saver writes it at most once per interval, on the task pool, never on
// the window thread, and always once more at shutdown (flush). A failed save
// keeps the store dirty, is reported (the page shows a toast) and is tried
// again after the retry delay, so a change is never dropped: once the
// folder is writable again, the next attempt writes everything.
//
// The timed saves let prompt changes through while they encode (a play
// counted waits for a thousand entries' encoding at most, not the whole
// library's); one that finds the entry list reshaped meanwhile writes
// nothing and comes again after the interval, and after a few such in a row
// a save holds changes back for its whole encoding, so a steady stream of
// additions cannot put the saving off for ever.
//
// A large library takes a while to write (about a second for 100,000
// entries), so a timed save also waits for a rest after the last one:
// `restPerSaveTime` times as long as that save took. Saves then keep to a
// share of a core however often changes come (a track started every second
// would otherwise rewrite the whole file every second); a small library's
// saves still follow the interval.
//
// markDirty() may be called from any thread, often: it only arms a timer.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "app/tasks/tasks.h"
#include "backend/library/library.h"

namespace ostrel {

struct LibrarySaverTiming {
  std::chrono::milliseconds interval{300};
  std::chrono::milliseconds retryDelay{2000};
  int restPerSaveTime = 2;
};

// How long a change waits for its timed save, given how the last one went.
std::chrono::milliseconds timedSaveDelay(const LibrarySaverTiming& timing, bool lastFailed,
                                         std::chrono::milliseconds lastSaveTook);

class LibrarySaver {
 public:
  // `onError` hears each failed attempt's reason (any thread).
  LibrarySaver(Tasks& tasks, Library& library, std::function<void(const std::string&)> onError,
               LibrarySaverTiming timing = {});

  void markDirty();
  // Saves now on the calling thread when anything is unsaved. Returns the
  // error of that save (empty when saved or nothing was due).
  std::string flush();
  // Saves now on the calling thread whether or not anything changed (the
  // end of a session always leaves the file written).
  std::string saveNow();
  bool dirty();

 private:
  void arm(std::chrono::milliseconds delay);
  void saveDue();
  std::string flushLettingChangesThrough();

  static constexpr int kMaxReshapedInARow = 3;

  Tasks& tasks_;
  Library& library_;
  std::function<void(const std::string&)> onError_;
  LibrarySaverTiming timing_;

  std::mutex mu_;
  bool dirty_ = false;
  bool armed_ = false;
  bool lastFailed_ = false;
  int reshapedInARow_ = 0;
  std::chrono::milliseconds lastSaveTook_{0};
};

}  // namespace ostrel
