#pragma once
// A web-view engine for tests of the bridge core: messages go in by hand,
// evaluated scripts are kept, posted work waits until drain() runs it on the
// test's thread (the window thread of the test).
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/webhost.h"

namespace ostrel {

class FakeEngine : public WebHost {
 public:
  std::function<void(PageMessage)> handler;
  PageGlue glue;
  std::vector<std::string> evals;
  uint64_t doc = 1;

  void setMessageHandler(std::function<void(PageMessage)> h) override { handler = std::move(h); }
  void setPageGlue(const PageGlue& g) override { glue = g; }
  void eval(const std::string& script) override { evals.push_back(script); }
  void post(std::function<void()> work) override {
    std::lock_guard lock(mu_);
    posted_.push_back(std::move(work));
  }
  uint64_t document() const override { return doc; }
  void navigate(const std::string&) override {}
  void setHtml(const std::string&) override {}
  void run() override {}
  void terminate() override {}
  void* nativeHandle() override { return nullptr; }

  // Sends a call as the page's glue would (with the glue's key by default).
  void call(const std::string& id, const std::string& name, const std::string& args,
            const std::string* key = nullptr) {
    handler(PageMessage{key ? *key : glue.key, id, name, args, doc});
  }
  // Runs posted work until none is left.
  void drain() {
    for (;;) {
      std::deque<std::function<void()>> batch;
      {
        std::lock_guard lock(mu_);
        batch.swap(posted_);
      }
      if (batch.empty()) return;
      for (auto& w : batch) w();
    }
  }

 private:
  std::mutex mu_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace ostrel
