// The pool's low-priority lane: work runs there in the order given, on a
// thread that yields the CPU to the rest (a higher nice value than ours).
#include "app/tasks/tasks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace ostrel {
namespace {

int niceOfThisThread() {
  return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(Tasks, LowPriorityWorkRunsInOrderOnALowerPriorityThread) {
  Tasks tasks(2);
  std::mutex mu;
  std::vector<int> order;
  std::promise<int> niceThere;
  for (int i = 0; i < 20; ++i) {
    tasks.runAtLowPriority([&, i] {
      std::lock_guard lock(mu);
      order.push_back(i);
    });
  }
  tasks.runAtLowPriority([&] { niceThere.set_value(niceOfThisThread()); });
  std::promise<int> niceOnPool;
  tasks.run([&] { niceOnPool.set_value(niceOfThisThread()); });

  const int normal = niceOnPool.get_future().get();
  EXPECT_EQ(normal, niceOfThisThread());
  EXPECT_GT(niceThere.get_future().get(), normal);
  tasks.shutdown();
  std::vector<int> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(i);
  EXPECT_EQ(order, expected);
}

TEST(Tasks, LowPriorityWorkQueuedBeforeShutdownStillRuns) {
  Tasks tasks(1);
  std::atomic<int> done{0};
  for (int i = 0; i < 5; ++i) tasks.runAtLowPriority([&] { ++done; });
  tasks.shutdown();
  EXPECT_EQ(done.load(), 5);
}

}  // namespace
}  // namespace ostrel
