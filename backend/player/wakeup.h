#pragma once
// Wakes one waiting thread from any thread, the output's real-time thread
// included: signal() never blocks and never allocates, and signals that
// arrive while one is pending merge into it. The waiter re-checks all its
// state after every wake.

#include <atomic>
#include <chrono>
#include <semaphore>

namespace ostrel {

class Wakeup {
 public:
  void signal() noexcept {
    if (!pending_.exchange(true, std::memory_order_acq_rel)) sem_.release();
  }

  // Waits until signalled or `deadline` passes.
  template <typename Clock, typename Duration>
  void waitUntil(std::chrono::time_point<Clock, Duration> deadline) {
    if (sem_.try_acquire_until(deadline)) pending_.exchange(false, std::memory_order_acq_rel);
  }

 private:
  std::atomic<bool> pending_{false};
  std::counting_semaphore<> sem_{0};
};

}  // namespace ostrel
