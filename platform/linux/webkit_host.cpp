#include "platform/linux/webkit_host.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/bridge_glue.h"
#include "platform/linux/webkit_policy.h"

namespace ostrel {
namespace {

using namespace gtkhost;

// A call from the page, waiting for its turn on the main thread.
struct PendingCall {
  int64_t id = 0;
  std::string name;
  std::string args;
};

class WebKitHost;

// The answer side of one call. Settles at most once; if every copy of the
// reply is dropped unanswered, the call is rejected instead of hanging.
struct CallState {
  WebKitHost* host = nullptr;
  std::weak_ptr<bool> hostAlive;
  int64_t id = 0;
  uint64_t document = 0;
  std::mutex mu;
  bool settled = false;
  ~CallState();
  void settle(bool ok, const std::string& json);
};

class WebKitHost final : public WebHost {
 public:
  bool create(const WebHostOptions& options);
  ~WebKitHost() override;

  void bind(const std::string& name, BindingFn fn) override;
  void eval(const std::string& script) override;
  void post(std::function<void()> work) override;
  void navigate(const std::string& url) override;
  void setHtml(const std::string& html) override;
  void run() override;
  void terminate() override;
  void* nativeHandle() override { return window_; }

  // Called on the main thread by CallState.
  void deliver(int64_t id, uint64_t document, bool ok, const std::string& json);
  bool onWindowThread() const { return std::this_thread::get_id() == windowThread_; }
  std::weak_ptr<bool> aliveToken() const { return alive_; }

 private:
  static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean onDrainPosted(gpointer self);
  static gboolean onQuit(gpointer self);

  void receive(JSCValue* message);
  void runCalls();
  void dispatch(const PendingCall& call);
  void schedulePostedDrain();
  void drainPosted();
  void installGlue();
  void showWindow();

  GtkWidget* windowWidget_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::atomic<bool> quitRequested_{false};  // sticky: a run() after terminate() returns at once
  std::thread::id windowThread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::string key_;
  std::map<std::string, BindingFn> bindings_;
  std::vector<std::string> names_;  // in binding order
  std::string pageUri_;             // what the view may show; empty before the first load
  uint64_t document_ = 0;           // counts committed loads; stale answers are dropped

  std::deque<PendingCall> calls_;
  bool callRunning_ = false;

  std::mutex postMu_;
  std::deque<std::function<void()>> posted_;
  bool drainScheduled_ = false;
  bool drainDeferred_ = false;  // main thread only
};

CallState::~CallState() {
  if (settled) return;
  // Nobody answered: reject on the main thread, if the host still exists.
  auto alive = hostAlive.lock();
  if (!alive) return;
  WebKitHost* h = host;
  const int64_t i = id;
  const uint64_t d = document;
  h->post([h, i, d] { h->deliver(i, d, false, jsonString("the call was not answered")); });
}

void CallState::settle(bool ok, const std::string& json) {
  {
    std::lock_guard lock(mu);
    if (settled) return;
    settled = true;
  }
  if (!hostAlive.lock()) return;
  WebKitHost* h = host;
  if (h->onWindowThread()) {
    h->deliver(id, document, ok, json);
  } else {
    const int64_t i = id;
    const uint64_t d = document;
    h->post([h, i, d, ok, json] { h->deliver(i, d, ok, json); });
  }
}

bool WebKitHost::create(const WebHostOptions& options) {
  windowThread_ = std::this_thread::get_id();
  key_ = randomKey();
  if (key_.empty()) return false;

  windowWidget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window_ = GTK_WINDOW(windowWidget_);
  g_object_ref_sink(windowWidget_);
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_default_size(window_, options.width, options.height);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);

  content_ = webkit_user_content_manager_new();
  g_signal_connect(content_, "script-message-received::ostrel", G_CALLBACK(onScriptMessage),
                   this);
  if (!webkit_user_content_manager_register_script_message_handler(content_, kMessageHandler))
    return false;

  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content_));
  if (!view_) return false;
  configureView(view_, options.devTools, &pageUri_);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  gtk_container_add(GTK_CONTAINER(windowWidget_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  // The whole loop ends when the window goes, whoever destroyed it.
  g_signal_connect(windowWidget_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* host = static_cast<WebKitHost*>(self);
                     host->window_ = nullptr;
                     host->view_ = nullptr;
                     host->terminate();
                   }),
                   this);
  // The page gets the keyboard whenever the window becomes active.
  g_signal_connect(windowWidget_, "notify::is-active", G_CALLBACK(+[](GObject* w, GParamSpec*,
                                                                      gpointer self) {
                     auto* host = static_cast<WebKitHost*>(self);
                     if (host->view_ && gtk_window_is_active(GTK_WINDOW(w)))
                       gtk_widget_grab_focus(GTK_WIDGET(host->view_));
                   }),
                   this);

  loop_ = g_main_loop_new(nullptr, FALSE);
  installGlue();
  return true;
}

WebKitHost::~WebKitHost() {
  alive_.reset();
  if (window_) {
    GtkWidget* w = windowWidget_;
    window_ = nullptr;
    view_ = nullptr;
    g_signal_handlers_disconnect_by_data(w, this);
    gtk_widget_destroy(w);
  }
  if (windowWidget_) g_object_unref(windowWidget_);
  if (content_) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
  }
  if (loop_) g_main_loop_unref(loop_);
}

void WebKitHost::installGlue() {
  webkit_user_content_manager_remove_all_scripts(content_);
  WebKitUserScript* script = webkit_user_script_new(
      glueScript(key_, names_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);
}

void WebKitHost::bind(const std::string& name, BindingFn fn) {
  if (!isBindableName(name) || !fn) return;
  if (!bindings_.count(name)) names_.push_back(name);
  bindings_[name] = std::move(fn);
  installGlue();
}

void WebKitHost::eval(const std::string& script) {
  if (!view_) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebKitHost::navigate(const std::string& url) {
  if (!view_) return;
  pageUri_ = url;
  webkit_web_view_load_uri(view_, url.c_str());
  showWindow();
}

void WebKitHost::setHtml(const std::string& html) {
  if (!view_) return;
  pageUri_ = "about:blank";
  webkit_web_view_load_html(view_, html.c_str(), nullptr);
  showWindow();
}

void WebKitHost::showWindow() {
  if (window_ && !gtk_widget_get_visible(windowWidget_)) {
    gtk_widget_show(windowWidget_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }
}

void WebKitHost::run() {
  if (quitRequested_) return;
  showWindow();
  if (window_) g_main_loop_run(loop_);
}

gboolean WebKitHost::onQuit(gpointer self) {
  // An open chooser runs a nested loop that would keep us from getting back
  // to ours: answer it as cancelled first.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next)
    if (GTK_IS_DIALOG(l->data)) gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_CANCEL);
  g_list_free(toplevels);
  g_main_loop_quit(static_cast<WebKitHost*>(self)->loop_);
  return G_SOURCE_REMOVE;
}

void WebKitHost::terminate() {
  quitRequested_ = true;
  // The loop object outlives every source that names it: the host is
  // destroyed only after run() returned on the main thread.
  g_main_context_invoke(nullptr, onQuit, this);
}

// --- calls from the page ---------------------------------------------------

void WebKitHost::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer self) {
  static_cast<WebKitHost*>(self)->receive(webkit_javascript_result_get_js_value(result));
}

namespace {

std::string stringProperty(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::string out;
  if (v && jsc_value_is_string(v)) {
    char* s = jsc_value_to_string(v);
    out = s ? s : "";
    g_free(s);
  }
  if (v) g_object_unref(v);
  return out;
}

// The call id: a positive whole number that a double holds exactly.
int64_t idProperty(JSCValue* object) {
  JSCValue* v = jsc_value_object_get_property(object, "id");
  int64_t id = 0;
  if (v && jsc_value_is_number(v)) {
    const double d = jsc_value_to_double(v);
    if (d >= 1 && d <= 9007199254740991.0 && std::floor(d) == d) id = static_cast<int64_t>(d);
  }
  if (v) g_object_unref(v);
  return id;
}

}  // namespace

void WebKitHost::receive(JSCValue* message) {
  // Only the page we loaded, in this run, may call us; anything else is
  // dropped without an answer (an answer would tell it something).
  if (!view_ || pageUri_.empty() || !message || !jsc_value_is_object(message)) return;
  const char* shown = webkit_web_view_get_uri(view_);
  if (!shown || !isSameDocument(shown, pageUri_)) return;
  if (stringProperty(message, "key") != key_) return;
  PendingCall call;
  call.id = idProperty(message);
  call.name = stringProperty(message, "name");
  call.args = stringProperty(message, "args");
  if (call.id == 0) return;
  calls_.push_back(std::move(call));
  if (!callRunning_) runCalls();
}

void WebKitHost::runCalls() {
  callRunning_ = true;
  while (!calls_.empty()) {
    PendingCall call = std::move(calls_.front());
    calls_.pop_front();
    dispatch(call);
  }
  callRunning_ = false;
  if (drainDeferred_) {
    drainDeferred_ = false;
    schedulePostedDrain();
  }
}

void WebKitHost::dispatch(const PendingCall& call) {
  auto state = std::make_shared<CallState>();
  state->host = this;
  state->hostAlive = alive_;
  state->id = call.id;
  state->document = document_;
  auto it = bindings_.find(call.name);
  if (it == bindings_.end()) {
    state->settle(false, jsonString("no such function: " + call.name));
    return;
  }
  if (call.args.empty() || call.args.front() != '[') {
    state->settle(false, jsonString("arguments must be an array"));
    return;
  }
  BindingReply reply{[state](const std::string& json) { state->settle(true, json); },
                     [state](const std::string& json) { state->settle(false, json); }};
  try {
    it->second(call.args, std::move(reply));
  } catch (const std::exception& e) {
    state->settle(false, jsonString(std::string("the call failed: ") + e.what()));
  } catch (...) {
    state->settle(false, jsonString("the call failed"));
  }
}

void WebKitHost::deliver(int64_t id, uint64_t document, bool ok, const std::string& json) {
  // A reply for an earlier document would settle an unrelated call there.
  if (document != document_) return;
  eval(settleScript(id, ok, json));
}

void WebKitHost::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) ++static_cast<WebKitHost*>(self)->document_;
}

// --- posted work -------------------------------------------------------------

void WebKitHost::post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(postMu_);
  posted_.push_back(std::move(work));
  if (drainScheduled_) return;
  drainScheduled_ = true;
  g_idle_add_full(G_PRIORITY_DEFAULT, onDrainPosted, this, nullptr);
}

void WebKitHost::schedulePostedDrain() {
  std::lock_guard lock(postMu_);
  if (drainScheduled_ || posted_.empty()) return;
  drainScheduled_ = true;
  g_idle_add_full(G_PRIORITY_DEFAULT, onDrainPosted, this, nullptr);
}

gboolean WebKitHost::onDrainPosted(gpointer self) {
  static_cast<WebKitHost*>(self)->drainPosted();
  return G_SOURCE_REMOVE;
}

void WebKitHost::drainPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(postMu_);
    drainScheduled_ = false;
    // While a binding runs (a dialog's nested loop), posted work waits, as
    // it would behind a modal loop; the binding's end reschedules it.
    if (callRunning_) {
      drainDeferred_ = true;
      return;
    }
    batch.swap(posted_);
  }
  while (!batch.empty()) {
    // A binding started by posted work defers the rest, in order.
    if (callRunning_) {
      std::lock_guard lock(postMu_);
      posted_.insert(posted_.begin(), std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
      drainDeferred_ = true;
      return;
    }
    auto work = std::move(batch.front());
    batch.pop_front();
    work();
  }
}

}  // namespace

std::unique_ptr<WebHost> createWebKitHost(const WebHostOptions& options) {
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  auto host = std::make_unique<WebKitHost>();
  if (!host->create(options)) return nullptr;
  return host;
}

}  // namespace ostrel
