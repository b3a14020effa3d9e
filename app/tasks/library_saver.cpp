#include "app/tasks/library_saver.h"

namespace ostrel {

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
    delay = lastFailed_ ? timing_.retryDelay : timing_.interval;
  }
  arm(delay);
}

bool LibrarySaver::dirty() {
  std::lock_guard lock(mu_);
  return dirty_;
}

void LibrarySaver::arm(std::chrono::milliseconds delay) {
  // The timer only hands the save to the pool: timer work stays short.
  tasks_.after(delay, [this] { tasks_.run([this] { saveDue(); }); });
}

void LibrarySaver::saveDue() {
  {
    std::lock_guard lock(mu_);
    armed_ = false;
  }
  const std::string error = flush();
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

std::string LibrarySaver::flush() {
  {
    std::lock_guard lock(mu_);
    if (!dirty_) return {};
    // Changes from here on mark it dirty again and are covered by a later save.
    dirty_ = false;
  }
  std::string error = library_.Save();
  std::lock_guard lock(mu_);
  lastFailed_ = !error.empty();
  if (lastFailed_) dirty_ = true;
  return error;
}

}  // namespace ostrel
