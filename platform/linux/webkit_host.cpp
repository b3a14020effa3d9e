#include "platform/linux/webkit_host.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/linux/webkit_policy.h"

namespace ostrel {
namespace {

using namespace gtkhost;

constexpr const char* kMessageHandler = "ostrel";

class WebKitHost final : public WebHost {
 public:
  bool create(const WebHostOptions& options);
  ~WebKitHost() override;

  void setMessageHandler(std::function<void(PageMessage)> handler) override {
    onMessage_ = std::move(handler);
  }
  void setPageGlue(const PageGlue& glue) override;
  void eval(const std::string& script) override;
  void post(std::function<void()> work) override;
  uint64_t document() const override { return document_; }
  void navigate(const std::string& url) override;
  void setHtml(const std::string& html) override;
  void run() override;
  void terminate() override;
  void* nativeHandle() override { return window_; }

 private:
  static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean onDrainPosted(gpointer self);
  static gboolean onQuit(gpointer self);

  void receive(JSCValue* message);
  void drainPosted();
  void showWindow();

  GtkWidget* windowWidget_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::atomic<bool> quitRequested_{false};  // sticky: a run() after terminate() returns at once

  std::function<void(PageMessage)> onMessage_;
  std::string pageUri_;    // what the view may show; empty before the first load
  uint64_t document_ = 0;  // counts committed loads

  std::mutex postMu_;
  std::deque<std::function<void()>> posted_;
  bool drainScheduled_ = false;
};

bool WebKitHost::create(const WebHostOptions& options) {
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
  return true;
}

WebKitHost::~WebKitHost() {
  onMessage_ = nullptr;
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
  // Idle sources still queued name this object: remove them with it.
  while (g_idle_remove_by_data(this)) {
  }
  if (loop_) g_main_loop_unref(loop_);
}

void WebKitHost::setPageGlue(const PageGlue& glue) {
  webkit_user_content_manager_remove_all_scripts(content_);
  const std::string source = glue.script + "\n" + glue.start;
  WebKitUserScript* user = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, user);
  webkit_user_script_unref(user);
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

// The call id as JSON text: a positive whole number that a double holds
// exactly; empty for anything else.
std::string idProperty(JSCValue* object) {
  JSCValue* v = jsc_value_object_get_property(object, "id");
  std::string id;
  if (v && jsc_value_is_number(v)) {
    const double d = jsc_value_to_double(v);
    if (d >= 1 && d <= 9007199254740991.0 && std::floor(d) == d)
      id = std::to_string(static_cast<int64_t>(d));
  }
  if (v) g_object_unref(v);
  return id;
}

}  // namespace

void WebKitHost::receive(JSCValue* message) {
  // Only the page we loaded may call us; anything else is dropped without
  // an answer (an answer would tell it something).
  if (!onMessage_ || !view_ || pageUri_.empty() || !message || !jsc_value_is_object(message))
    return;
  const char* shown = webkit_web_view_get_uri(view_);
  if (!shown || !isSameDocument(shown, pageUri_)) return;
  PageMessage m;
  m.key = stringProperty(message, "key");
  m.id = idProperty(message);
  m.name = stringProperty(message, "name");
  m.args = stringProperty(message, "args");
  m.document = document_;
  onMessage_(std::move(m));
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

gboolean WebKitHost::onDrainPosted(gpointer self) {
  static_cast<WebKitHost*>(self)->drainPosted();
  return G_SOURCE_REMOVE;
}

void WebKitHost::drainPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(postMu_);
    drainScheduled_ = false;
    batch.swap(posted_);
  }
  for (auto& work : batch) work();
}

}  // namespace

std::unique_ptr<WebHost> createWebKitHost(const WebHostOptions& options) {
  gtkhost::paintOnCpuWithoutGpu();
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  auto host = std::make_unique<WebKitHost>();
  if (!host->create(options)) return nullptr;
  return host;
}

}  // namespace ostrel
