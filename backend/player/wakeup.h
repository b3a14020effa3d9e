#pragma once
// Wakes one waiting thread from any thread, the output's real-time thread
// included: signal() never blocks and never allocates, and signals that
// arrive while one is pending merge into it. The waiter re-checks all its
// state after every wake.
//
// A POSIX semaphore rather than std::counting_semaphore: the standard one's
// timed wait spins and yields before it sleeps, and the decoder waits for
// every block the output frees, so that spinning cost about half again the
// decoding's own CPU time.

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace ostrel {

class Wakeup {
 public:
  Wakeup() noexcept { sem_init(&sem_, 0, 0); }
  ~Wakeup() { sem_destroy(&sem_); }
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  void signal() noexcept {
    if (!pending_.exchange(true, std::memory_order_acq_rel)) sem_post(&sem_);
  }

  // Waits until signalled or `deadline` passes.
  template <typename Clock, typename Duration>
  void waitUntil(std::chrono::time_point<Clock, Duration> deadline) {
    using namespace std::chrono;
    // steady_clock is CLOCK_MONOTONIC, the clock the wait below runs on.
    const auto due = steady_clock::now() + ceil<nanoseconds>(deadline - Clock::now());
    const auto since = duration_cast<nanoseconds>(due.time_since_epoch()).count();
    const timespec at{static_cast<time_t>(since / 1'000'000'000), static_cast<long>(since % 1'000'000'000)};
    int woke;
    while ((woke = sem_clockwait(&sem_, CLOCK_MONOTONIC, &at)) != 0 && errno == EINTR) {
    }
    if (woke == 0) pending_.exchange(false, std::memory_order_acq_rel);
  }

 private:
  std::atomic<bool> pending_{false};
  sem_t sem_;
};

}  // namespace ostrel
