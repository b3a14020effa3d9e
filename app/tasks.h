#pragma once
// Background tasks and one-shot timers for the host, on standalone Asio.
//
// Long work (folder scans, probes started by hooks, saves) goes to a pool of
// worker threads; timers wait on a thread of their own and run their work
// there, so a long scan can never delay a 150 ms flush. Timer work must be
// short: anything slow is handed on with run().
//
// Safe to call from any thread. The object lives as long as the process.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>

namespace ostrel {

class Tasks {
 public:
  explicit Tasks(unsigned workers = 4);
  ~Tasks();  // stops the timers and waits for running work
  Tasks(const Tasks&) = delete;
  Tasks& operator=(const Tasks&) = delete;

  // Starts `work` on a worker thread.
  void run(std::function<void()> work);
  // Runs `work` on the timer thread once `delay` has passed.
  void after(std::chrono::milliseconds delay, std::function<void()> work);
  // Runs `handler` on the timer thread each time one of `signals` arrives
  // (instead of the signal's default action).
  void onSignals(std::initializer_list<int> signals, std::function<void(int)> handler);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
