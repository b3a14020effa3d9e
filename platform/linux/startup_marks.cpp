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

// Mark names are short words.
bool plainName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!(g_ascii_isalnum(c) || c == '-' || c == '_')) return false;
  return true;
}

// Digits with at most one point between them: nothing a reader of the
// line could take for another field.
bool plainNumber(std::string_view s) {
  if (s.empty() || s.size() > 12 || s.front() == '.' || s.back() == '.') return false;
  int points = 0;
  for (char c : s) {
    if (c == '.')
      ++points;
    else if (!g_ascii_isdigit(c))
      return false;
  }
  return points <= 1;
}

double clockMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void onMark(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* v = webkit_javascript_result_get_js_value(result);
  if (!v || !jsc_value_is_string(v)) return;
  char* text = jsc_value_to_string(v);
  const double ms = clockMs();
  // Anything else is not printed as given.
  auto line = markLine(text ? text : "", ms);
  g_free(text);
  if (!line) line = markLine("unnamed", ms);
  std::fputs(line->c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::optional<std::string> markLine(std::string_view message, double ms) {
  const size_t space = message.find(' ');
  const std::string_view name = message.substr(0, space);
  const std::string_view value =
      space == std::string_view::npos ? std::string_view() : message.substr(space + 1);
  if (!plainName(name)) return std::nullopt;
  if (space != std::string_view::npos && !plainNumber(value)) return std::nullopt;
  char clock[32];
  std::snprintf(clock, sizeof clock, "%.1f", ms);
  std::string line = "ostrel-mark " + std::string(name) + " " + clock;
  if (!value.empty()) line += " " + std::string(value);
  return line + "\n";
}

std::function<void(const std::string& name, double ms)> answerMarks() {
  if (!marksWanted()) return {};
  return [](const std::string& name, double took) {
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", took);
    if (auto line = markLine("answer-" + name + " " + value, clockMs())) {
      std::fputs(line->c_str(), stderr);
      std::fflush(stderr);
    }
  };
}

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
