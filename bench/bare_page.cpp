// The peer of the start-up benchmark: the least a WebKitGTK program can do
// to show a library. It opens a 1280 x 720 window with one web view, whose
// page fetches library.json from disk, parses it and paints the first 60
// entries as cards; then it prints the same mark the player prints,
//
//   ostrel-mark first-cards <CLOCK_MONOTONIC milliseconds>
//
// on standard error, and keeps running until killed (so its memory can be
// read) or, with --exit, ends right after the mark.
//
// With --play it is instead the peer of the playback benchmark: the same
// window whose page does nothing but play one file in an audio element.
//
// Usage: bare_page <library.json> [--exit]
//        bare_page --play <media file>

#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool exitAfterMark = false;

const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; font: 14px sans-serif; background: #120406; color: #ffe9ea; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); gap: 14px; padding: 14px; }
.card { border-radius: 12px; overflow: hidden; background: #1c0708; }
.thumb { aspect-ratio: 1; }
.t, .a { padding: 2px 8px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.a { color: #e79aa0; font-size: 12px; }
</style></head><body><div class="grid" id="grid"></div><script>
const esc = (s) => String(s ?? '').replace(/[&<>"]/g, (c) => '&#' + c.charCodeAt(0) + ';');
fetch(LIBRARY_URL).then((r) => r.json()).then((lib) => {
  const media = (lib && lib.media) || [];
  document.getElementById('grid').innerHTML = media.slice(0, 60).map((m) =>
    '<div class="card"><div class="thumb" style="background:' + esc(m.color || '#333') + '"></div>'
    + '<div class="t">' + esc(m.title) + '</div><div class="a">' + esc(m.artist) + '</div></div>').join('');
  requestAnimationFrame(() => requestAnimationFrame(() =>
    window.webkit.messageHandlers.ostrelMark.postMessage('first-cards')));
});
</script></body></html>)HTML";

const char* kPlayPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"></head><body style="margin:0;background:#120406">
<audio id="a" src=MEDIA_URL></audio><script>
document.getElementById('a').play();
</script></body></html>)HTML";

void onMark(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "ostrel-mark first-cards %.1f\n",
               static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
  std::fflush(stderr);
  if (exitAfterMark) gtk_main_quit();
}

std::string jsString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  const bool play = argc > 2 && std::strcmp(argv[1], "--play") == 0;
  if (argc < 2 || (argc > 2 && !play && std::strcmp(argv[2], "--exit") != 0)) {
    std::fprintf(stderr, "usage: %s <library.json> [--exit]\n       %s --play <media file>\n",
                 argv[0], argv[0]);
    return 2;
  }
  exitAfterMark = !play && argc > 2;
  gtk_init(&argc, &argv);
  char* uri = g_filename_to_uri(argv[play ? 2 : 1], nullptr, nullptr);
  if (!uri) return 2;
  std::string page = play ? kPlayPage : kPage;
  const char* slot = play ? "MEDIA_URL" : "LIBRARY_URL";
  page.replace(page.find(slot), std::strlen(slot), jsString(uri));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::ostrelMark", G_CALLBACK(onMark), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "ostrelMark");
  // Media may start on its own (the player's page starts it from a click).
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                            "website-policies", policies, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  // A file: base so that the page may read the library (or the file) beside it.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), uri);
  g_free(uri);
  gtk_main();
  return 0;
}
