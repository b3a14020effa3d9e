#pragma once
// How background results reach the page: the page-ready flag with the
// thumbnail scripts held back until the page has announced itself, the
// batch queue that turns bursts of announcements into few evaluations, the
// debounced library save, and the progress relay.
//
// Every method is safe to call from any thread. The three locks (ready,
// batch, save) are each held only while their own variables are read or
// written: never two at once, never across an evaluation or a save.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/tasks/tasks.h"

namespace ostrel {

struct ScriptQueueTiming {
  std::chrono::milliseconds batchDelay{150};
  std::chrono::milliseconds saveDelay{3000};
  std::chrono::milliseconds readyDelay{15000};
  size_t chunkSize = 50;
};

class ScriptQueue {
 public:
  // `postEval` posts the evaluation of a script to the window thread (in
  // posting order); `save` saves the library and ignores its error.
  ScriptQueue(Tasks& tasks, std::function<void(std::string)> postEval,
              std::function<void()> save, ScriptQueueTiming timing = {});

  // Announces a thumbnail: evaluated through the batch queue once the page
  // is ready, held back (in arrival order) until then.
  void announceThumbnail(std::string script);

  // Sets the page-ready flag (once true it stays true) and hands every
  // held-back script to the batch queue, in order. The second call finds
  // nothing left to do.
  void markReady();
  bool isReady();
  // Marks the page ready after the ready delay whether or not it announced
  // itself.
  void armReadyTimer();

  // Adds a script to the batch: the first of a quiet period arms a timer;
  // when it fires the batch is evaluated in chunks joined by ";".
  void queueThumbEval(std::string script);

  // Asks for the library to be saved: the save happens one save delay after
  // the first request of a burst; requests meanwhile are covered by it.
  void debouncedSave();

  // Posts the progress script at once: neither batched nor held back.
  void relayProgress(double position, double length);

  // Evaluates a script on the window thread, unbatched (scan callbacks etc.).
  void postEval(std::string script) { postEval_(std::move(script)); }

 private:
  void flushBatch();

  Tasks& tasks_;
  std::function<void(std::string)> postEval_;
  std::function<void()> save_;
  ScriptQueueTiming timing_;

  std::mutex readyMu_;
  bool ready_ = false;
  std::vector<std::string> pendingThumbs_;

  std::mutex batchMu_;
  std::vector<std::string> batch_;
  bool batchArmed_ = false;

  std::mutex saveMu_;
  bool saveArmed_ = false;
};

}  // namespace ostrel
