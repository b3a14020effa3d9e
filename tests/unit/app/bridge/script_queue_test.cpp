#include "app/bridge/script_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Records what the queue posts to the window thread and when it saves.
struct Recorder {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::string> evals;
  std::vector<Clock::time_point> saves;

  std::function<void(std::string)> post() {
    return [this](std::string s) {
      std::lock_guard lock(mu);
      evals.push_back(std::move(s));
      cv.notify_all();
    };
  }
  std::function<void()> save() {
    return [this] {
      std::lock_guard lock(mu);
      saves.push_back(Clock::now());
      cv.notify_all();
    };
  }
  // Waits (generously) until `pred` holds; false on timeout.
  template <typename P>
  bool waitFor(P pred, std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, limit, pred);
  }
};

std::vector<std::string> split(const std::string& joined) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t semi = joined.find(';', start);
    parts.push_back(joined.substr(start, semi - start));
    if (semi == std::string::npos) return parts;
    start = semi + 1;
  }
}

std::string script(int i) { return "s(" + std::to_string(i) + ")"; }

TEST(ScriptQueue, BurstOf120MakesThreeEvaluationsOf50_50_20InOrder) {
  Recorder rec;
  Tasks tasks;  // after rec: its threads end before rec goes away
  ScriptQueue queue(tasks, rec.post(), rec.save());
  queue.markReady();
  for (int i = 0; i < 120; ++i) queue.announceThumbnail(script(i));
  ASSERT_TRUE(rec.waitFor([&] { return rec.evals.size() >= 3; }));
  std::this_thread::sleep_for(400ms);  // nothing more may follow
  std::lock_guard lock(rec.mu);
  ASSERT_EQ(rec.evals.size(), 3u);
  std::vector<size_t> sizes;
  int next = 0;
  for (const std::string& e : rec.evals) {
    auto parts = split(e);
    sizes.push_back(parts.size());
    for (const std::string& p : parts) EXPECT_EQ(p, script(next++));
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 20}));
}

TEST(ScriptQueue, HeldBackUntilReadyThenDeliveredOnceInOrder) {
  Recorder rec;
  Tasks tasks;  // after rec: its threads end before rec goes away
  ScriptQueue queue(tasks, rec.post(), rec.save());
  for (int i = 0; i < 5; ++i) queue.announceThumbnail(script(i));
  std::this_thread::sleep_for(400ms);
  {
    std::lock_guard lock(rec.mu);
    EXPECT_TRUE(rec.evals.empty());
  }
  queue.markReady();
  queue.markReady();  // the second marking finds nothing left
  queue.announceThumbnail(script(5));
  ASSERT_TRUE(rec.waitFor([&] { return !rec.evals.empty(); }));
  std::this_thread::sleep_for(400ms);
  std::lock_guard lock(rec.mu);
  std::vector<std::string> all;
  for (const std::string& e : rec.evals)
    for (const std::string& p : split(e)) all.push_back(p);
  std::vector<std::string> expected;
  for (int i = 0; i < 6; ++i) expected.push_back(script(i));
  EXPECT_EQ(all, expected);
}

TEST(ScriptQueue, ReadyTimerDeliversWithoutThePageAnnouncingItself) {
  Recorder rec;
  Tasks tasks;  // after rec: its threads end before rec goes away
  ScriptQueue queue(tasks, rec.post(), rec.save(), {.readyDelay = 300ms});
  queue.armReadyTimer();
  queue.announceThumbnail(script(1));
  ASSERT_TRUE(rec.waitFor([&] { return !rec.evals.empty(); }));
  EXPECT_TRUE(queue.isReady());
  std::lock_guard lock(rec.mu);
  EXPECT_EQ(rec.evals.front(), script(1));
}

TEST(ScriptQueue, ProgressIsNeitherHeldBackNorBatched) {
  Recorder rec;
  Tasks tasks;  // after rec: its threads end before rec goes away
  ScriptQueue queue(tasks, rec.post(), rec.save());
  queue.relayProgress(12.5, 245);
  std::lock_guard lock(rec.mu);  // posted synchronously, before any timer
  ASSERT_EQ(rec.evals.size(), 1u);
  EXPECT_EQ(rec.evals[0], "window.onNativeProgress(12.500000,245.000000)");
}

// Requests at 0, 1 and 2.5 s give one save about 3 s after the first; a
// request at 3.5 s gives a second save about 3 s later. Bounds are loose:
// a loaded machine may fire timers late, never early.
TEST(ScriptQueue, DebouncedSaveComesThreeSecondsAfterTheFirstRequest) {
  Recorder rec;
  Tasks tasks;  // after rec: its threads end before rec goes away
  ScriptQueue queue(tasks, rec.post(), rec.save());
  const auto t0 = Clock::now();
  queue.debouncedSave();
  std::this_thread::sleep_until(t0 + 1s);
  queue.debouncedSave();
  std::this_thread::sleep_until(t0 + 2500ms);
  queue.debouncedSave();
  ASSERT_TRUE(rec.waitFor([&] { return rec.saves.size() >= 1; }));
  Clock::time_point first;
  {
    std::lock_guard lock(rec.mu);
    first = rec.saves[0];
  }
  EXPECT_GE(first - t0, 2900ms);
  EXPECT_LT(first - t0, 6000ms);
  std::this_thread::sleep_until(std::max(Clock::now(), t0 + 3500ms));
  const auto t1 = Clock::now();
  queue.debouncedSave();
  ASSERT_TRUE(rec.waitFor([&] { return rec.saves.size() >= 2; }));
  std::this_thread::sleep_for(500ms);
  std::lock_guard lock(rec.mu);
  EXPECT_EQ(rec.saves.size(), 2u);
  EXPECT_GE(rec.saves[1] - t1, 2900ms);
}

}  // namespace
}  // namespace ostrel
