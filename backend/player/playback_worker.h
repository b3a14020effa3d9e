#pragma once
// The decode thread: reads the current file ahead of the output into its
// stream's ring, and runs the progress reporter of the file last started:
// every 250 ms (while not paused) it reports the position and length, and
// when the file has played to its end it reports (0, 0) 100 ms later,
// unless by then the file has been stopped or replaced. A file that is no
// longer current ends its reporter at the next tick without a report.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "backend/player/wakeup.h"

namespace ostrel {

struct NativePlayer;

struct ReporterTiming {
  std::chrono::milliseconds tick{250};
  std::chrono::milliseconds endDelay{100};
};

class PlaybackWorker {
 public:
  using CurrentPlayer = std::function<std::shared_ptr<NativePlayer>()>;
  using Report = std::function<void(double position, double length)>;

  // `wake` is signalled by the streams (a block freed, the end reached)
  // and by follow().
  PlaybackWorker(CurrentPlayer current, Report report, Wakeup& wake, ReporterTiming timing = {});
  ~PlaybackWorker();  // ends the thread
  PlaybackWorker(const PlaybackWorker&) = delete;
  PlaybackWorker& operator=(const PlaybackWorker&) = delete;

  // A file has started: report its progress from now on.
  void follow(std::shared_ptr<NativePlayer> player);

 private:
  using Clock = std::chrono::steady_clock;
  struct Reporter;

  void run();
  void decodeAhead(NativePlayer& player);
  void tick(NativePlayer& player);

  CurrentPlayer current_;
  Report report_;
  Wakeup& wake_;
  const ReporterTiming timing_;
  std::mutex startMu_;
  std::shared_ptr<NativePlayer> started_;  // handed over by follow()
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace ostrel
