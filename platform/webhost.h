#pragma once
// The web-view host: a window showing one page, with named functions bound
// into the page and script evaluated back into it. One implementation per
// platform (platform/linux: GTK + WebKitGTK; platform/stdio: JSON lines).
//
// Threading: create, run and every binding callback happen on the window
// thread. eval() and navigate() must be called on the window thread;
// post() may be called from any thread and runs its work there, in order.

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

struct WebHostOptions {
  std::string title = "Ostrel Media Player";
  int width = 1380;
  int height = 920;
  bool devTools = false;
};

// How a bound call is answered: resolve(json) or reject(json). Exactly one
// of the two, once, on the window thread. `json` is JSON text.
struct BindingReply {
  std::function<void(const std::string& json)> resolve;
  std::function<void(const std::string& json)> reject;
};

// A bound function receives the call's arguments as a JSON array text.
using BindingFn = std::function<void(const std::string& argsJson, BindingReply reply)>;

class WebHost {
 public:
  virtual ~WebHost() = default;
  virtual void bind(const std::string& name, BindingFn fn) = 0;
  virtual void eval(const std::string& script) = 0;
  virtual void post(std::function<void()> work) = 0;
  virtual void navigate(const std::string& url) = 0;
  virtual void setHtml(const std::string& html) = 0;
  virtual void run() = 0;        // returns when terminate() was called
  virtual void terminate() = 0;  // any thread
  virtual void* nativeHandle() = 0;  // GtkWindow* on Linux; null where none
};

}  // namespace ostrel
