#pragma once
// A web-view engine: a window (or stand-in) showing one page. It supplies
// only the engine's side of the page bridge: messages from the page in,
// script evaluated out, and work posted to the window thread. Everything
// about bound functions (names, call ids, arguments, answers) lives in the
// bridge core above it (app/bridge), shared by every engine.
//
// Implementations: platform/linux (GTK + WebKitGTK) and platform/stdio
// (JSON lines, for tests and scripting).
//
// Threading: creation, run() and every message happen on the window thread.
// eval(), navigate(), setHtml() and setPageGlue() must be called there;
// post() and terminate() may be called from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

struct WebHostOptions {
  std::string title = "Ostrel Media Player";
  int width = 1380;
  int height = 920;
  bool devTools = false;
};

// One call posted by the page's glue. `id` is the caller's call id as JSON
// text (a number from the glue; any JSON value over stdio); `args` is the
// JSON text of the argument array; `key` is the per-run key the glue carries.
struct PageMessage {
  std::string key;
  std::string id;
  std::string name;
  std::string args;
  uint64_t document = 0;  // which load of the page sent it
};

// What the bridge core hands an engine to put into every load of the page:
// the glue script (injected at document start), the run's key it carries,
// and the bound names it defines. Engines without a real page stamp their
// messages with the key.
struct PageGlue {
  std::string script;
  std::string key;
  std::vector<std::string> names;
  // What the page needs before its first call (settings, where the media
  // server is), as a script run at document start after `script`; empty
  // when there is none.
  std::string start;
};

class WebHost {
 public:
  virtual ~WebHost() = default;

  // The bridge core's handler for every message the page posts; called on
  // the window thread. Messages from anything but the loaded page are
  // dropped by the engine before they get here.
  virtual void setMessageHandler(std::function<void(PageMessage)> handler) = 0;
  virtual void setPageGlue(const PageGlue& glue) = 0;
  virtual void eval(const std::string& script) = 0;
  virtual void post(std::function<void()> work) = 0;

  // Answers call `id` directly instead of through the settle script; false
  // when the engine has no such channel (the core then evaluates the script).
  virtual bool answer(const std::string& id, bool ok, const std::string& json) { return false; }
  // Counts loads of the page; an answer to an earlier load is dropped.
  virtual uint64_t document() const { return 0; }

  virtual void navigate(const std::string& url) = 0;
  virtual void setHtml(const std::string& html) = 0;
  virtual void run() = 0;        // returns when terminate() was called
  virtual void terminate() = 0;  // any thread
  virtual void* nativeHandle() = 0;  // GtkWindow* on Linux; null where none
};

}  // namespace ostrel
