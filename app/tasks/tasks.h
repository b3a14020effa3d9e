#pragma once
// Background tasks and one-shot timers for the host, on standalone Asio.
//
// The host's one way to run work off the window thread. Long work (folder
// scans, probes, thumbnails, saves) goes to a pool of worker threads; work
// that must keep its order (library changes) goes to a serial queue on the
// same pool; timers wait on a thread of their own and run their work there,
// so a long scan can never delay a 150 ms flush. Timer work must be short:
// anything slow is handed on with run().
//
// Safe to call from any thread. Owned by the application object, which
// calls shutdown() before anything the work refers to goes away.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>

namespace ostrel {

// Work that runs on the pool one item at a time, in the order given.
class SerialQueue {
 public:
  void run(std::function<void()> work);

 private:
  friend class Tasks;
  struct Impl;
  explicit SerialQueue(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<Impl> impl_;
};

class Tasks {
 public:
  explicit Tasks(unsigned workers = 4);
  ~Tasks();  // shutdown()
  Tasks(const Tasks&) = delete;
  Tasks& operator=(const Tasks&) = delete;

  // Starts `work` on a worker thread.
  void run(std::function<void()> work);
  // Starts `work` on the one worker that runs at a lower CPU priority, in
  // the order given: long work nobody waits for (a timed save) that must not
  // take the CPU from answers and the window on a busy machine.
  void runAtLowPriority(std::function<void()> work);
  // Runs `work` on the timer thread once `delay` has passed.
  void after(std::chrono::milliseconds delay, std::function<void()> work);
  // A new serial queue on this pool.
  SerialQueue serial();
  // Stops the timers, lets running and queued work finish, and joins every
  // thread; work handed over afterwards is dropped. Idempotent.
  void shutdown();
  // Runs `handler` on the timer thread each time one of `signals` arrives
  // (instead of the signal's default action).
  void onSignals(std::initializer_list<int> signals, std::function<void(int)> handler);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
