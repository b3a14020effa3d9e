#include "platform/linux/webkit_policy.h"

#include "platform/linux/render_mode.h"

#include <gio/gio.h>

#include <string_view>

namespace ostrel::gtkhost {
namespace {

bool hasScheme(const std::string& uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  return g_ascii_strncasecmp(uri.c_str(), scheme.data(), scheme.size()) == 0;
}

// The default handler of the user's desktop; no shell is involved.
void openExternally(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) g_clear_error(&error);
}

std::string requestUri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  const std::string& page = *static_cast<const std::string*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // engine default
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = requestUri(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !page.empty() &&
      isSameDocument(uri, page)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (hasScheme(uri, "blob") || hasScheme(uri, "data")) {
    // A saved export (an <a download> of generated data): keep it as a file.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  } else if (isExternalScheme(uri) && webkit_navigation_action_is_user_gesture(action)) {
    openExternally(uri);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  return TRUE;  // handled: the engine's own menu never shows
}

// A crashed page is loaded again, a few times at most, rather than leaving
// the user with an empty window.
void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer) {
  static int reloads = 0;
  if (reason == WEBKIT_WEB_PROCESS_CRASHED && reloads < 3) {
    ++reloads;
    webkit_web_view_reload(view);
  }
}

constexpr const char* kCpuRendering = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
constexpr const char* kGtkBuffers = "GDK_RENDERING";

}  // namespace

void compositeOnlyDamage(WebKitSettings* s) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
    WebKitFeature* f = webkit_feature_list_get(all, i);
    if (g_strcmp0(webkit_feature_get_identifier(f), "UseDamagingInformationForCompositing") == 0)
      webkit_settings_set_feature_enabled(s, f, TRUE);
  }
  webkit_feature_list_unref(all);
}

void paintOnCpuWithoutGpu(bool gpu) {
  if (gpu) return;
  g_setenv(kCpuRendering, "1", FALSE);
  g_setenv(kGtkBuffers, "image", FALSE);
}

void paintOnCpuWithoutGpu() {
  // Both chosen already: no need to look for a GPU.
  if (g_getenv(kCpuRendering) && g_getenv(kGtkBuffers)) return;
  paintOnCpuWithoutGpu(gpuAvailable());
}

bool isSameDocument(const std::string& uri, const std::string& page) {
  if (uri.compare(0, page.size(), page) != 0) return false;
  return uri.size() == page.size() || uri[page.size()] == '#';
}

bool isExternalScheme(const std::string& uri) {
  return hasScheme(uri, "http") || hasScheme(uri, "https") || hasScheme(uri, "mailto");
}

void configureView(WebKitWebView* view, bool devTools, const std::string* pageUri) {
  WebKitSettings* s = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(s, devTools);
  webkit_settings_set_media_playback_requires_user_gesture(s, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(s, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(s, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(s, FALSE);
  compositeOnlyDamage(s);
  if (!devTools) g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy),
                   const_cast<std::string*>(pageUri));
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), nullptr);
}

}  // namespace ostrel::gtkhost
