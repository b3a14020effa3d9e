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
// With --search its page also has a search box: each key filters the
// library (title, artist, album and genre, lower-cased, searched as the
// player does) and paints the first 60 hits in place of the cards, and the
// page marks the time from the key to the painted frame, as the player does:
//
//   ostrel-mark search-key <clock> <milliseconds>
//
// With --play it is instead the peer of the playback benchmark: the same
// window whose page does nothing but play one file in an audio element;
// with --strip as well, the file plays through a Web Audio analyser whose
// spectrum is drawn as 64 bars in a 90 px strip along the window's bottom at
// 30 % opacity, thirty times a second, as the player's visualiser strip is;
// with --graph, the file plays through the same analyser and nothing is
// drawn: what the engine's audio graph costs on its own.
//
// In those two modes, which measure drawing, the engine is set up as the
// player sets it up (webkit_policy.h): it composites only what changed, and
// without a GPU it rasterizes on the CPU and GTK draws frames in its memory.
//
// Usage: bare_page <library.json> [--exit | --search]
//        bare_page --play <media file> [--strip | --graph]

#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/webkit_policy.h"

namespace {

bool exitAfterMark = false;

const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; font: 14px sans-serif; background: #120406; color: #ffe9ea; }
#q { margin: 14px 14px 0; width: 280px; height: 28px; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); gap: 14px; padding: 14px; }
.card { border-radius: 12px; overflow: hidden; background: #1c0708; }
.thumb { aspect-ratio: 1; }
.t, .a { padding: 2px 8px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.a { color: #e79aa0; font-size: 12px; }
</style></head><body><input id="q" hidden><div class="grid" id="grid"></div><script>
const esc = (s) => String(s ?? '').replace(/[&<>"]/g, (c) => '&#' + c.charCodeAt(0) + ';');
const mark = (text) => window.webkit.messageHandlers.ostrelMark.postMessage(text);
const afterPaint = (fn) => requestAnimationFrame(() => requestAnimationFrame(fn));
const cards = (list) => list.slice(0, 60).map((m) =>
  '<div class="card"><div class="thumb" style="background:' + esc(m.color || '#333') + '"></div>'
  + '<div class="t">' + esc(m.title) + '</div><div class="a">' + esc(m.artist) + '</div></div>').join('');
fetch(LIBRARY_URL).then((r) => r.json()).then((lib) => {
  const media = (lib && lib.media) || [];
  const grid = document.getElementById('grid');
  grid.innerHTML = cards(media);
  afterPaint(() => mark('first-cards'));
  if (!SEARCH) return;
  const hay = media.map((m) => `${m.title || ''}\n${m.artist || ''}\n${m.album || ''}\n${m.genre || ''}`.toLowerCase());
  const q = document.getElementById('q');
  q.hidden = false;
  let since = 0;
  q.addEventListener('keydown', () => { since = performance.now(); });
  q.addEventListener('input', () => {
    const text = q.value.trim().toLowerCase();
    grid.innerHTML = cards(text ? media.filter((m, i) => hay[i].includes(text)) : media);
    const from = since;
    afterPaint(() => mark('search-key ' + (performance.now() - from).toFixed(1)));
  });
});
</script></body></html>)HTML";

const char* kPlayPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"></head><body style="margin:0;background:#120406">
<audio id="a" src=MEDIA_URL></audio>
<canvas id="c" style="position:fixed;left:0;right:0;bottom:0;width:100%;height:90px;opacity:.3;pointer-events:none"></canvas>
<script>
const a = document.getElementById('a');
a.play();
if (STRIP || GRAPH) {
  const ctx = new AudioContext();
  const analyser = ctx.createAnalyser();
  analyser.fftSize = 1024;
  ctx.createMediaElementSource(a).connect(analyser);
  analyser.connect(ctx.destination);
  const bins = new Uint8Array(analyser.frequencyBinCount);
  const c = document.getElementById('c');
  const g = c.getContext('2d');
  const frame = () => {
    if (c.width !== c.clientWidth) { c.width = c.clientWidth; c.height = 90; }
    analyser.getByteFrequencyData(bins);
    g.clearRect(0, 0, c.width, c.height);
    g.fillStyle = '#e10a17';
    const w = c.width / 64;
    for (let i = 0; i < 64; i++) {
      const h = (bins[i * 4] / 255) * c.height;
      g.fillRect(i * w + 1, c.height - h, w - 2, h);
    }
    setTimeout(() => requestAnimationFrame(frame), 33);
  };
  if (STRIP) frame();
}
</script></body></html>)HTML";

// The page's message is a mark's name, then its value if it has one.
void onMark(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string name = text ? text : "first-cards", tail;
  g_free(text);
  if (const size_t space = name.find(' '); space != std::string::npos) {
    tail = name.substr(space);
    name.resize(space);
  }
  std::fprintf(stderr, "ostrel-mark %s %.1f%s\n", name.c_str(),
               static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6,
               tail.c_str());
  std::fflush(stderr);
  if (exitAfterMark && name == "first-cards") gtk_main_quit();
}

// Puts `text` in place of every `slot` of the page.
void fill(std::string& page, const char* slot, const std::string& text) {
  for (size_t at = page.find(slot); at != std::string::npos; at = page.find(slot, at + text.size()))
    page.replace(at, std::strlen(slot), text);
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
  const char* option = argc > (play ? 3 : 2) ? argv[play ? 3 : 2] : "";
  const bool strip = play && std::strcmp(option, "--strip") == 0;
  const bool graph = play && std::strcmp(option, "--graph") == 0;
  const bool search = !play && std::strcmp(option, "--search") == 0;
  exitAfterMark = !play && std::strcmp(option, "--exit") == 0;
  if (argc < 2 || argc > (play ? 4 : 3) || (*option && !strip && !graph && !search && !exitAfterMark)) {
    std::fprintf(stderr,
                 "usage: %s <library.json> [--exit | --search]\n       %s --play <media file> [--strip | --graph]\n",
                 argv[0], argv[0]);
    return 2;
  }
  const bool drawing = strip || search;
  if (drawing) ostrel::gtkhost::paintOnCpuWithoutGpu();
  gtk_init(&argc, &argv);
  char* uri = g_filename_to_uri(argv[play ? 2 : 1], nullptr, nullptr);
  if (!uri) return 2;
  std::string page = play ? kPlayPage : kPage;
  if (play) fill(page, "GRAPH", graph ? "true" : "false");
  fill(page, play ? "STRIP" : "SEARCH", (play ? strip : search) ? "true" : "false");
  fill(page, play ? "MEDIA_URL" : "LIBRARY_URL", jsString(uri));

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
  if (drawing) ostrel::gtkhost::compositeOnlyDamage(settings);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  // A file: base so that the page may read the library (or the file) beside it.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), uri);
  g_free(uri);
  gtk_main();
  return 0;
}
