#include "platform/linux/startup_marks.h"

#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrel {
namespace {

constexpr const char* kHandler = "ostrelMark";

bool marksWanted() {
  const char* v = std::getenv("OSTREL_STARTUP_MARKS");
  return v && *v && std::strcmp(v, "0") != 0;
}

// Mark names are short words; anything else is not printed as given.
bool plainName(const char* s) {
  if (!s || !*s || std::strlen(s) > 64) return false;
  for (const char* p = s; *p; ++p)
    if (!(g_ascii_isalnum(*p) || *p == '-' || *p == '_')) return false;
  return true;
}

void onMark(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* v = webkit_javascript_result_get_js_value(result);
  if (!v || !jsc_value_is_string(v)) return;
  char* name = jsc_value_to_string(v);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double ms = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  std::fprintf(stderr, "ostrel-mark %s %.1f\n", plainName(name) ? name : "unnamed", ms);
  std::fflush(stderr);
  g_free(name);
}

}  // namespace

void installStartupMarks(WebHost& host) {
  if (!marksWanted()) return;
  auto* window = static_cast<GtkWindow*>(host.nativeHandle());
  GtkWidget* child = window ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
  if (!child || !WEBKIT_IS_WEB_VIEW(child)) return;
  WebKitUserContentManager* content =
      webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(child));
  g_signal_connect(content, "script-message-received::ostrelMark", G_CALLBACK(onMark), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, kHandler);
}

}  // namespace ostrel
