#pragma once
// The page bridge core, shared by every web-view engine (the main window,
// the mini player's view, the stdio host). It owns the table of bound
// functions, the per-run key the page glue carries, call ids and the map of
// calls still waiting for their answer, the single set of rejection texts,
// and the order in which calls and posted work run on the window thread.
//
// A bound function receives the call's arguments as JSON text and a reply.
// The reply settles the call exactly once, from any thread; a reply dropped
// unanswered rejects the call, and a function that throws rejects it too.
// Answers reach the page as a JSON string that the page parses, so a native
// result can never become code.
//
// Threading: construct, bind and eval on the window thread; post, postEval
// and BindingReply from any thread. Calls run one at a time in arrival
// order; a call that arrives while another is running (a dialog's nested
// loop) waits its turn, and so does work posted meanwhile.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/webhost.h"

namespace ostrel {

class Bridge;

// How a bound call is answered: resolve(json) or reject(json), once.
struct BindingReply {
  std::function<void(const std::string& json)> resolve;
  std::function<void(const std::string& json)> reject;
};

using BindingFn = std::function<void(const std::string& argsJson, BindingReply reply)>;

// Hears, for each call answered, its name and how long the host took from
// taking the call to handing its answer to the page, in milliseconds.
using AnswerTimer = std::function<void(const std::string& name, double ms)>;

// The rejection texts the page can see, all in one place.
namespace rejection {
std::string unknownFunction(const std::string& name);
std::string badArguments(const std::string& name, const std::string& why);
std::string nativeFailure(const std::string& what);
std::string notAnswered();
}  // namespace rejection

class Bridge {
 public:
  // Makes the run's key and installs the glue and the message handler in
  // `host`. An empty key (no random source) leaves the page without glue.
  explicit Bridge(WebHost& host);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Binds `name` (a JavaScript identifier; others are refused) to `fn`.
  void bind(const std::string& name, BindingFn fn);
  // Data the page reads at start-up (see startScript), injected with the
  // glue from the next load on. Window thread, before navigating.
  void setStartData(const std::string& json);
  // Evaluates a script in the page now (window thread).
  void eval(const std::string& script);
  // Times every call from now on (window thread, before the page loads).
  void timeAnswers(AnswerTimer timer) { answerTimer_ = std::move(timer); }
  // Runs `work` on the window thread after the running call, in order.
  void post(std::function<void()> work);
  // Evaluates `script` on the window thread, in posting order.
  void postEval(std::string script);

  WebHost& host() { return host_; }
  const std::string& key() const { return key_; }
  const std::vector<std::string>& names() const { return names_; }
  bool onWindowThread() const { return std::this_thread::get_id() == windowThread_; }

  // Called by a reply on the window thread.
  void settle(uint64_t seq, bool ok, const std::string& json);

 private:
  struct Pending {
    std::string id;
    uint64_t document = 0;
    std::string name;  // only while answers are timed
    std::chrono::steady_clock::time_point arrived;
  };

  void receive(PageMessage message);
  void runCalls();
  void dispatch(const PageMessage& message, uint64_t seq);
  void runPosted(std::function<void()> work);
  void installGlue();

  WebHost& host_;
  std::thread::id windowThread_;
  std::shared_ptr<Bridge*> self_;  // replies hold a weak copy: none outlives the core
  std::string key_;
  std::string start_;  // the start-up data script; empty until set
  std::map<std::string, BindingFn> bindings_;
  std::vector<std::string> names_;  // binding order

  // Window thread only.
  uint64_t nextSeq_ = 1;
  std::unordered_map<uint64_t, Pending> pending_;
  struct Arrived {
    PageMessage message;
    std::chrono::steady_clock::time_point at;
  };
  std::deque<Arrived> calls_;
  bool callRunning_ = false;
  std::deque<std::function<void()>> deferred_;
  AnswerTimer answerTimer_;
};

}  // namespace ostrel
