#include "app/tasks/tasks.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <cerrno>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ostrel {
namespace {

// How much lower than the rest the low-priority worker runs (a nice value:
// under contention it gets about a tenth of a normal thread's share).
constexpr int kLowerBy = 10;

void lowerThisThreadsPriority() {
  // On Linux the priority is per thread, set through its thread id; a
  // failure leaves it at the normal priority, which is still correct.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, tid);
  if (errno == 0) ::setpriority(PRIO_PROCESS, tid, now + kLowerBy);
}

}  // namespace

struct Tasks::Impl {
  explicit Impl(unsigned workers)
      : pool(workers), lowPool(1), guard(asio::make_work_guard(timers)) {
    timerThread = std::thread([this] { timers.run(); });
    asio::post(lowPool, lowerThisThreadsPriority);
  }
  asio::thread_pool pool;
  asio::thread_pool lowPool;
  asio::io_context timers;
  asio::executor_work_guard<asio::io_context::executor_type> guard;
  std::thread timerThread;
  std::mutex mu;
  bool stopped = false;
};

struct SerialQueue::Impl {
  explicit Impl(asio::thread_pool& pool) : strand(asio::make_strand(pool)) {}
  asio::strand<asio::thread_pool::executor_type> strand;
};

namespace {

// A failure inside background work leaves the previous state in place; it
// must not take the process down with it.
void runGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
  }
}

}  // namespace

Tasks::Tasks(unsigned workers) : impl_(std::make_unique<Impl>(workers ? workers : 1)) {}

Tasks::~Tasks() { shutdown(); }

void Tasks::shutdown() {
  {
    std::lock_guard lock(impl_->mu);
    if (impl_->stopped) return;
    impl_->stopped = true;
  }
  impl_->guard.reset();
  impl_->timers.stop();
  if (impl_->timerThread.joinable()) impl_->timerThread.join();
  impl_->pool.join();
  impl_->lowPool.join();
}

void Tasks::run(std::function<void()> work) {
  asio::post(impl_->pool, [work = std::move(work)] { runGuarded(work); });
}

void Tasks::runAtLowPriority(std::function<void()> work) {
  asio::post(impl_->lowPool, [work = std::move(work)] { runGuarded(work); });
}

SerialQueue Tasks::serial() { return SerialQueue(std::make_shared<SerialQueue::Impl>(impl_->pool)); }

void SerialQueue::run(std::function<void()> work) {
  asio::post(impl_->strand, [work = std::move(work)] { runGuarded(work); });
}

void Tasks::after(std::chrono::milliseconds delay, std::function<void()> work) {
  auto timer = std::make_shared<asio::steady_timer>(impl_->timers, delay);
  timer->async_wait([timer, work = std::move(work)](const std::error_code& ec) {
    if (ec) return;
    runGuarded(work);
  });
}

namespace {

void waitForSignal(std::shared_ptr<asio::signal_set> set, std::function<void(int)> handler) {
  set->async_wait([set, handler](const std::error_code& ec, int signal) {
    if (ec) return;
    try {
      handler(signal);
    } catch (...) {
    }
    waitForSignal(set, handler);
  });
}

}  // namespace

void Tasks::onSignals(std::initializer_list<int> signals, std::function<void(int)> handler) {
  auto set = std::make_shared<asio::signal_set>(impl_->timers);
  for (int s : signals) set->add(s);
  waitForSignal(std::move(set), std::move(handler));
}

}  // namespace ostrel
