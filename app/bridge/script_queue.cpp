#include "app/bridge/script_queue.h"

#include "app/bridge/script_text.h"

namespace ostrel {

ScriptQueue::ScriptQueue(Tasks& tasks, std::function<void(std::string)> postEval,
                         std::function<void()> save, ScriptQueueTiming timing)
    : tasks_(tasks), postEval_(std::move(postEval)), save_(std::move(save)), timing_(timing) {}

void ScriptQueue::announceThumbnail(std::string script) {
  {
    std::lock_guard lock(readyMu_);
    if (!ready_) {
      pendingThumbs_.push_back(std::move(script));
      return;
    }
  }
  queueThumbEval(std::move(script));
}

void ScriptQueue::markReady() {
  std::vector<std::string> taken;
  {
    std::lock_guard lock(readyMu_);
    ready_ = true;
    taken.swap(pendingThumbs_);
  }
  for (auto& script : taken) queueThumbEval(std::move(script));
}

bool ScriptQueue::isReady() {
  std::lock_guard lock(readyMu_);
  return ready_;
}

void ScriptQueue::armReadyTimer() {
  tasks_.after(timing_.readyDelay, [this] { markReady(); });
}

void ScriptQueue::queueThumbEval(std::string script) {
  bool arm = false;
  {
    std::lock_guard lock(batchMu_);
    batch_.push_back(std::move(script));
    if (!batchArmed_) batchArmed_ = arm = true;
  }
  if (arm) tasks_.after(timing_.batchDelay, [this] { flushBatch(); });
}

void ScriptQueue::flushBatch() {
  std::vector<std::string> taken;
  {
    std::lock_guard lock(batchMu_);
    taken.swap(batch_);
    batchArmed_ = false;
  }
  const size_t chunk = timing_.chunkSize ? timing_.chunkSize : 1;
  for (size_t start = 0; start < taken.size(); start += chunk) {
    std::string joined;
    const size_t end = std::min(taken.size(), start + chunk);
    for (size_t i = start; i < end; ++i) {
      if (i > start) joined += ';';
      joined += taken[i];
    }
    postEval_(std::move(joined));
  }
}

void ScriptQueue::debouncedSave() {
  {
    std::lock_guard lock(saveMu_);
    if (saveArmed_) return;
    saveArmed_ = true;
  }
  tasks_.after(timing_.saveDelay, [this] {
    {
      std::lock_guard lock(saveMu_);
      saveArmed_ = false;
    }
    // The timer thread only hands the save on: a large library takes a
    // while to write, and other timers must not wait behind it.
    tasks_.run(save_);
  });
}

void ScriptQueue::relayProgress(double position, double length) {
  postEval_(progressScript(position, length));
}

}  // namespace ostrel
