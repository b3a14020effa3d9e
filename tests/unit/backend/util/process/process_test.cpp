#include "backend/util/process.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace ostrel;
using namespace std::chrono_literals;

TEST(RunProcess, CollectsStdoutAndStderrInOneBuffer) {
  auto r = runProcess({"sh", "-c", "printf out; printf err >&2; printf more"});
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output, "outerrmore");
}

TEST(RunProcess, StderrCanBeDiscarded) {
  ProcessOptions o;
  o.mergeStderr = false;
  auto r = runProcess({"sh", "-c", "printf out; printf err >&2"}, o);
  EXPECT_EQ(r.output, "out");
}

TEST(RunProcess, ArgumentsReachTheProgramUnchanged) {
  // Each of these would change meaning if a shell ever saw it.
  std::vector<std::string> odd = {"-v", "a b", "it's \"q\"", "$HOME", "x\ny", "`id`;|&*",
                                  std::string("\xff\xfe", 2), ""};
  std::vector<std::string> argv = {"printf", "[%s]"};
  argv.insert(argv.end(), odd.begin(), odd.end());
  auto r = runProcess(argv);
  ASSERT_TRUE(r.ok()) << r.error;
  std::string expect;
  for (auto& s : odd) expect += "[" + s + "]";
  EXPECT_EQ(r.output, expect);
}

TEST(RunProcess, NonZeroExitIsAnErrorWithOutputKept) {
  auto r = runProcess({"sh", "-c", "echo oops; exit 3"});
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.output, "oops\n");
}

TEST(RunProcess, MissingProgramIsNotStarted) {
  auto r = runProcess({"ostrel-no-such-program-xyz", "a"});
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.ok());
  auto empty = runProcess({});
  EXPECT_FALSE(empty.ok());
}

TEST(RunProcess, TimeLimitKillsTheWholeGroup) {
  ProcessOptions o;
  o.timeLimit = 300ms;
  auto start = std::chrono::steady_clock::now();
  // The child shell starts a grandchild that keeps the pipe open.
  auto r = runProcess({"sh", "-c", "echo started; sleep 60 & sleep 60; echo never"}, o);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.output, "started\n");
  EXPECT_LT(took, 30s);  // generous: only proves we did not wait for sleep
}

TEST(RunProcess, StdinIsEmpty) {
  auto r = runProcess({"cat"});
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.output, "");
}

TEST(RunProcess, OutputCapFailsTheRun) {
  ProcessOptions o;
  o.maxOutput = 1000;
  o.timeLimit = 20s;
  auto r = runProcess({"sh", "-c", "yes"}, o);
  EXPECT_FALSE(r.ok());
  EXPECT_LE(r.output.size(), 1000u);
}
