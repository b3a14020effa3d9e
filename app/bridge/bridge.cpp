#include "app/bridge/bridge.h"

#include "app/bridge/page_glue.h"
#include "backend/json/json_writer.h"
#include "backend/util/random_token.h"

namespace ostrel {

namespace rejection {
std::string unknownFunction(const std::string& name) { return "unknown function: " + name; }
std::string badArguments(const std::string& name, const std::string& why) {
  return name + ": " + why;
}
std::string nativeFailure(const std::string& what) {
  return what.empty() ? "native failure" : "native failure: " + what;
}
std::string notAnswered() { return "the call was not answered"; }
}  // namespace rejection

namespace {

// The answer side of one call. Settles at most once; if every copy of the
// reply is dropped unanswered, the call is rejected instead of hanging.
struct CallState {
  std::weak_ptr<Bridge*> bridge;
  uint64_t seq = 0;
  std::atomic<bool> settled{false};

  void settle(bool ok, std::string json) {
    if (settled.exchange(true)) return;
    auto alive = bridge.lock();
    if (!alive) return;
    Bridge* b = *alive;
    if (b->onWindowThread()) {
      b->settle(seq, ok, json);
      return;
    }
    // The core outlives the engine's posted work: the weak pointer is
    // checked again on the window thread.
    b->host().post([weak = bridge, seq = seq, ok, json = std::move(json)] {
      if (auto still = weak.lock()) (*still)->settle(seq, ok, json);
    });
  }

  ~CallState() {
    if (!settled) settle(false, jsonString(rejection::notAnswered()));
  }
};

bool looksLikeArray(const std::string& args) {
  for (char c : args) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    return c == '[';
  }
  return false;
}

}  // namespace

Bridge::Bridge(WebHost& host)
    : host_(host),
      windowThread_(std::this_thread::get_id()),
      self_(std::make_shared<Bridge*>(this)),
      key_(randomToken()) {
  host_.setMessageHandler([this](PageMessage m) { receive(std::move(m)); });
  installGlue();
}

Bridge::~Bridge() {
  self_.reset();
  host_.setMessageHandler(nullptr);
}

void Bridge::installGlue() {
  // Without a key no message could ever be checked: leave the page bare.
  if (key_.empty()) return;
  host_.setPageGlue(PageGlue{glueScript(key_, names_), key_, names_, start_});
}

void Bridge::setStartData(const std::string& json) {
  start_ = startScript(json);
  installGlue();
}

void Bridge::bind(const std::string& name, BindingFn fn) {
  if (!isBindableName(name) || !fn) return;
  if (!bindings_.count(name)) names_.push_back(name);
  bindings_[name] = std::move(fn);
  installGlue();
}

void Bridge::eval(const std::string& script) { host_.eval(script); }

void Bridge::post(std::function<void()> work) {
  if (!work) return;
  host_.post([weak = std::weak_ptr<Bridge*>(self_), work = std::move(work)]() mutable {
    if (auto alive = weak.lock()) (*alive)->runPosted(std::move(work));
  });
}

void Bridge::postEval(std::string script) {
  post([this, script = std::move(script)] { eval(script); });
}

void Bridge::runPosted(std::function<void()> work) {
  // While a call runs (a dialog's nested loop), posted work waits, as it
  // would behind a modal loop; the call's end runs it in order.
  if (callRunning_) {
    deferred_.push_back(std::move(work));
    return;
  }
  work();
}

void Bridge::receive(PageMessage message) {
  // A message without the run's key is not from our page: no answer at all,
  // since an answer would tell the sender something.
  if (key_.empty() || message.key != key_ || message.id.empty()) return;
  calls_.push_back({std::move(message), std::chrono::steady_clock::now()});
  if (!callRunning_) runCalls();
}

void Bridge::runCalls() {
  callRunning_ = true;
  while (!calls_.empty()) {
    Arrived next = std::move(calls_.front());
    calls_.pop_front();
    const PageMessage& call = next.message;
    const uint64_t seq = nextSeq_++;
    Pending& pending = pending_[seq];
    pending.id = call.id;
    pending.document = call.document;
    if (answerTimer_) pending.name = call.name;
    pending.arrived = next.at;
    dispatch(call, seq);
  }
  callRunning_ = false;
  while (!deferred_.empty() && !callRunning_) {
    auto work = std::move(deferred_.front());
    deferred_.pop_front();
    work();
  }
}

void Bridge::dispatch(const PageMessage& call, uint64_t seq) {
  auto state = std::make_shared<CallState>();
  state->bridge = self_;
  state->seq = seq;
  auto it = bindings_.find(call.name);
  if (it == bindings_.end()) {
    state->settle(false, jsonString(rejection::unknownFunction(call.name)));
    return;
  }
  if (!looksLikeArray(call.args)) {
    state->settle(false,
                  jsonString(rejection::badArguments(call.name, "arguments are not a JSON array")));
    return;
  }
  BindingReply reply{[state](const std::string& json) { state->settle(true, json); },
                     [state](const std::string& json) { state->settle(false, json); }};
  try {
    it->second(call.args, std::move(reply));
  } catch (const std::exception& e) {
    state->settle(false, jsonString(rejection::nativeFailure(e.what())));
  } catch (...) {
    state->settle(false, jsonString(rejection::nativeFailure("")));
  }
}

void Bridge::settle(uint64_t seq, bool ok, const std::string& json) {
  auto it = pending_.find(seq);
  if (it == pending_.end()) return;
  Pending call = std::move(it->second);
  pending_.erase(it);
  // An answer for an earlier load of the page would settle an unrelated call.
  if (call.document != host_.document()) return;
  if (!host_.answer(call.id, ok, json)) host_.eval(settleScript(call.id, ok, json));
  if (answerTimer_) {
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - call.arrived;
    answerTimer_(call.name, took.count());
  }
}

}  // namespace ostrel
