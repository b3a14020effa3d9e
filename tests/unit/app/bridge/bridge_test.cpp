#include "app/bridge/bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "app/bridge/binding_args.h"
#include "app/bridge/page_glue.h"
#include "tests/unit/app/bridge/fake_engine.h"

namespace ostrel {
namespace {

std::string settled(const std::string& id, bool ok, const std::string& json) {
  return settleScript(id, ok, json);
}

TEST(Bridge, GlueCarriesAFreshKeyAndEveryBoundName) {
  FakeEngine engine;
  Bridge bridge(engine);
  bridge.bind("one", [](const std::string&, BindingReply r) { r.resolve("1"); });
  bridge.bind("bad name", [](const std::string&, BindingReply r) { r.resolve("1"); });
  bridge.bind("two", [](const std::string&, BindingReply r) { r.resolve("2"); });
  EXPECT_EQ(engine.glue.key.size(), 32u);
  EXPECT_EQ(engine.glue.names, (std::vector<std::string>{"one", "two"}));
  EXPECT_NE(engine.glue.script.find(engine.glue.key), std::string::npos);
  FakeEngine other;
  Bridge second(other);
  EXPECT_NE(other.glue.key, engine.glue.key);
  // Start-up data goes out with the glue, and stays there as names are added.
  EXPECT_EQ(engine.glue.start, "");
  bridge.setStartData(R"({"settings":null})");
  bridge.bind("three", [](const std::string&, BindingReply r) { r.resolve("3"); });
  EXPECT_EQ(engine.glue.start, startScript(R"({"settings":null})"));
  EXPECT_EQ(engine.glue.names.back(), "three");
}

TEST(Bridge, CallsAreAnsweredByIdAndRejectedWithOneSetOfTexts) {
  FakeEngine engine;
  Bridge bridge(engine);
  bindJson<int64_t>(bridge, "twice", [](int64_t n) { return std::to_string(2 * n); });
  bridge.bind("throws", [](const std::string&, BindingReply) { throw std::runtime_error("disk"); });
  bridge.bind("drops", [](const std::string&, BindingReply) {});
  bridge.bind("twiceAnswered", [](const std::string&, BindingReply r) {
    r.resolve("1");
    r.resolve("2");
    r.reject("\"3\"");
  });
  struct Case {
    std::string name, args;
    bool ok;
    std::string json;
  } cases[] = {
      {"twice", "[21]", true, "42"},
      {"missing", "[]", false, jsonString("unknown function: missing")},
      {"twice", "[1.5]", false, ""},  // the decoder's reason follows the name
      {"twice", "{}", false, jsonString("twice: arguments are not a JSON array")},
      {"throws", "[]", false, jsonString("native failure: disk")},
      {"drops", "[]", false, jsonString("the call was not answered")},
      {"twiceAnswered", "[]", true, "1"},
  };
  int id = 0;
  for (const Case& c : cases) {
    engine.evals.clear();
    engine.call(std::to_string(++id), c.name, c.args);
    engine.drain();
    ASSERT_EQ(engine.evals.size(), 1u) << c.name;
    if (c.json.empty()) {
      const std::string head =
          "window.__ostrelSettle(" + std::to_string(id) + ",false,\"\\\"twice: argument 1: ";
      EXPECT_EQ(engine.evals[0].rfind(head, 0), 0u) << engine.evals[0];
      continue;
    }
    EXPECT_EQ(engine.evals[0], settled(std::to_string(id), c.ok, c.json)) << c.name;
  }
}

TEST(Bridge, MessagesWithoutTheRunsKeyGetNoAnswerAndRunNothing) {
  FakeEngine engine;
  Bridge bridge(engine);
  int runs = 0;
  bridge.bind("f", [&](const std::string&, BindingReply r) {
    ++runs;
    r.resolve("null");
  });
  const std::string wrong = "0123456789abcdef0123456789abcdef", empty;
  engine.call("1", "f", "[]", &wrong);
  engine.call("2", "f", "[]", &empty);
  engine.drain();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(engine.evals.empty());
}

TEST(Bridge, AnswersFromOtherThreadsArriveThroughPostAndSettleOnce) {
  FakeEngine engine;
  Bridge bridge(engine);
  Tasks tasks(2);
  bindLater<int64_t>(bridge, tasks, "slow", [](int64_t n) { return std::to_string(n + 1); });
  engine.call("7", "slow", "[41]");
  EXPECT_TRUE(engine.evals.empty());  // not answered on the window thread
  tasks.shutdown();                   // the work has run; its answer is posted
  engine.drain();
  ASSERT_EQ(engine.evals.size(), 1u);
  EXPECT_EQ(engine.evals[0], settled("7", true, "42"));
}

TEST(Bridge, AnAnswerForAnEarlierLoadOfThePageIsDropped) {
  FakeEngine engine;
  Bridge bridge(engine);
  BindingReply kept;
  bridge.bind("hold", [&](const std::string&, BindingReply r) { kept = std::move(r); });
  engine.call("1", "hold", "[]");
  engine.doc = 2;  // the page was reloaded meanwhile
  kept.resolve("1");
  engine.drain();
  EXPECT_TRUE(engine.evals.empty());
}

TEST(Bridge, CallsAndPostedWorkWaitForTheRunningCall) {
  FakeEngine engine;
  Bridge bridge(engine);
  std::vector<std::string> order;
  // "outer" runs a nested loop (as a dialog does): a call and posted work
  // arriving meanwhile wait until it returns.
  bridge.bind("outer", [&](const std::string&, BindingReply r) {
    order.push_back("outer begins");
    engine.call("2", "inner", "[]");
    bridge.post([&] { order.push_back("posted"); });
    engine.drain();
    order.push_back("outer ends");
    r.resolve("null");
  });
  bridge.bind("inner", [&](const std::string&, BindingReply r) {
    order.push_back("inner");
    r.resolve("null");
  });
  engine.call("1", "outer", "[]");
  engine.drain();
  EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "outer ends", "inner", "posted"}));
}

// Timed, a call counts from its arrival to its answer: the wait behind a
// running call and a later answer are part of it.
TEST(Bridge, AnswerTimesRunFromArrivalToAnswer) {
  using std::chrono_literals::operator""ms;
  FakeEngine engine;
  Bridge bridge(engine);
  std::map<std::string, double> took;
  bridge.timeAnswers([&](const std::string& name, double ms) { took[name] = ms; });
  BindingReply kept;
  bridge.bind("quick", [](const std::string&, BindingReply r) { r.resolve("1"); });
  bridge.bind("hold", [&](const std::string&, BindingReply r) { kept = std::move(r); });
  bridge.bind("outer", [&](const std::string&, BindingReply r) {
    engine.call("3", "quick", "[]");
    std::this_thread::sleep_for(40ms);
    r.resolve("null");
  });
  engine.call("1", "hold", "[]");
  engine.call("2", "outer", "[]");
  kept.resolve("1");
  engine.drain();
  ASSERT_EQ(took.size(), 3u);
  EXPECT_GE(took["outer"], 40);
  EXPECT_GE(took["quick"], 40);  // waited for "outer"
  EXPECT_GE(took["hold"], 40);   // answered after "outer" ran
  EXPECT_EQ(engine.evals.size(), 3u);
}

TEST(Bridge, NoReplyOutlivesTheCore) {
  FakeEngine engine;
  BindingReply kept;
  {
    Bridge bridge(engine);
    bridge.bind("hold", [&](const std::string&, BindingReply r) { kept = std::move(r); });
    engine.call("1", "hold", "[]");
  }
  kept.resolve("1");  // must not touch the destroyed core
  kept = {};
  engine.drain();
  EXPECT_TRUE(engine.evals.empty());
}

}  // namespace
}  // namespace ostrel
