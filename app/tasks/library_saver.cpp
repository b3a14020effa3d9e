#include "app/tasks/library_saver.h"

#include <algorithm>

namespace ostrel {

std::chrono::milliseconds timedSaveDelay(const LibrarySaverTiming& timing, bool lastFailed,
                                         std::chrono::milliseconds lastSaveTook) {
  if (lastFailed) return timing.retryDelay;
  return std::max(timing.interval, lastSaveTook * timing.restPerSaveTime);
}

LibrarySaver::LibrarySaver(Tasks& tasks, Library& library,
                           std::function<void(const std::string&)> onError,
                           LibrarySaverTiming timing)
    : tasks_(tasks), library_(library), onError_(std::move(onError)), timing_(timing) {}

void LibrarySaver::markDirty() {
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mu_);
    dirty_ = true;
    if (armed_) return;
    armed_ = true;
    delay = timedSaveDelay(timing_, lastFailed_, lastSaveTook_);
  }
  arm(delay);
}

bool LibrarySaver::dirty() {
  std::lock_guard lock(mu_);
  return dirty_;
}

void LibrarySaver::arm(std::chrono::milliseconds delay) {
  // The timer only hands the save on: timer work stays short. Nobody waits
  // for a timed save, so it gives the CPU up to anything that is waited for.
  tasks_.after(delay, [this] { tasks_.runAtLowPriority([this] { saveDue(); }); });
}

void LibrarySaver::saveDue() {
  {
    std::lock_guard lock(mu_);
    armed_ = false;
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string error = flushLettingChangesThrough();
  {
    std::lock_guard lock(mu_);
    lastSaveTook_ = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
  }
  if (error.empty()) return;
  if (onError_) onError_(error);
  // Still dirty: try again after the retry delay.
  std::lock_guard lock(mu_);
  if (armed_) return;
  armed_ = true;
  arm(timing_.retryDelay);
}

std::string LibrarySaver::saveNow() {
  {
    std::lock_guard lock(mu_);
    dirty_ = true;
  }
  return flush();
}

// The timed save lets changes in while it encodes. When the entry list is
// reshaped meanwhile nothing is written: the store stays dirty and the save
// comes again after the interval, or (should that keep happening) holds
// changes back for one whole encoding.
std::string LibrarySaver::flushLettingChangesThrough() {
  bool whole = false;
  {
    std::lock_guard lock(mu_);
    if (!dirty_) return {};
    whole = reshapedInARow_ >= kMaxReshapedInARow;
    if (!whole) dirty_ = false;
  }
  if (whole) return flush();
  std::optional<std::string> saved = library_.SaveUnlessReshaped();
  std::lock_guard lock(mu_);
  if (!saved) {
    ++reshapedInARow_;
    dirty_ = true;
    if (!armed_) {
      armed_ = true;
      arm(timing_.interval);  // nothing was written: no rest is due
    }
    return {};
  }
  reshapedInARow_ = 0;
  lastFailed_ = !saved->empty();
  if (lastFailed_) dirty_ = true;
  return *saved;
}

std::string LibrarySaver::flush() {
  {
    std::lock_guard lock(mu_);
    if (!dirty_) return {};
    // Changes from here on mark it dirty again and are covered by a later save.
    dirty_ = false;
  }
  std::string error = library_.Save();
  std::lock_guard lock(mu_);
  reshapedInARow_ = 0;
  lastFailed_ = !error.empty();
  if (lastFailed_) dirty_ = true;
  return error;
}

}  // namespace ostrel
