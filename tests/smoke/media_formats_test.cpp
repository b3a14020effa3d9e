// Which audio and video extensions the page can really play: the real web
// engine, under a virtual X server, plays a small file of each kind fetched
// from the real media server (so with the media type our table gives it).
// A file counts as played when its clock passes 0.3 s.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/server/media_server.h"
#include "app/server/media_url.h"
#include "backend/util/media_kinds.h"
#include "backend/util/process.h"
#include "app/bridge/bridge.h"
#include "platform/linux/webkit_host.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

struct Format {
  const char* file;
  std::vector<std::string> ffmpegArgs;  // before the output path; empty: see below
};

// One second of tone (or of a test picture for video), in each format.
const std::vector<Format>& formats() {
  static const std::vector<Format> all = {
      {"tone.mp3", {"-c:a", "libmp3lame"}},  // a known-good control
      {"tone.oga", {"-c:a", "libvorbis", "-f", "ogg"}},
      {"tone.aif", {"-c:a", "pcm_s16be", "-f", "aiff"}},
      {"tone.aiff", {"-c:a", "pcm_s16be", "-f", "aiff"}},
      {"tone.m4b", {"-c:a", "aac", "-f", "ipod"}},
      {"tone.wv", {"-c:a", "wavpack"}},
      {"tone.mka", {"-c:a", "libopus", "-f", "matroska"}},
      {"tone.mpc", {}},  // made by mpcenc from a WAV
      {"clip.ogv", {"-c:v", "libtheora", "-c:a", "libvorbis", "-f", "ogg"}},
  };
  return all;
}

bool run(std::vector<std::string> args) {
  ProcessOptions o;
  o.timeLimit = std::chrono::seconds(120);
  ProcessResult r = runProcess(args, o);
  if (!r.ok()) ADD_FAILURE() << args[0] << ": " << r.error << "\n" << r.output;
  return r.ok();
}

bool make(const std::string& dir, const Format& f) {
  const std::string out = dir + "/" + f.file;
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi",
                                   "-i", "sine=frequency=440:duration=1.5:sample_rate=44100"};
  if (std::string(f.file).ends_with(".ogv"))
    args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=1.5"});
  if (f.ffmpegArgs.empty()) {
    const std::string wav = dir + "/for-mpc.wav";
    args.push_back(wav);
    return run(args) && run({"mpcenc", "--silent", "--overwrite", wav, out});
  }
  args.insert(args.end(), f.ffmpegArgs.begin(), f.ffmpegArgs.end());
  args.push_back(out);
  return run(args);
}

constexpr const char* kPage = R"HTML(<!doctype html><html><body>
<script>
async function tryOne(url, video) {
  const el = document.createElement(video ? "video" : "audio");
  el.muted = true;
  document.body.appendChild(el);
  const outcome = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve("timeout"), 20000);
    el.addEventListener("timeupdate", () => {
      if (el.currentTime > 0.3) { clearTimeout(timer); resolve("played"); }
    });
    el.addEventListener("error", () => { clearTimeout(timer); resolve("error " + (el.error && el.error.code)); });
    el.src = url;
    el.play().catch((e) => { clearTimeout(timer); resolve("refused " + e.name); });
  });
  el.pause();
  el.remove();
  return outcome;
}
(async function () {
  const list = await files();
  const out = {};
  for (const [name, url, video] of list) out[name] = await tryOne(url, video);
  await report(JSON.stringify(out));
})();
</script></body></html>)HTML";

TEST(MediaFormats, ThePagePlaysEachAddedExtension) {
  TempDir dir;
  for (const Format& f : formats()) ASSERT_TRUE(make(dir.path, f)) << f.file;
  // Scratch files, not a library: what is checked is the media type each
  // extension is served with.
  MediaServer server = startMediaServer({.anyFile = true});
  ASSERT_TRUE(server.running());

  std::unique_ptr<WebHost> host = createWebKitHost(WebHostOptions{});
  ASSERT_TRUE(host) << "no display?";
  Bridge bridge(*host);
  bridge.bind("files", [&](const std::string&, BindingReply r) {
    std::string list = "[";
    for (const Format& f : formats()) {
      const std::string path = dir.path + "/" + f.file;
      const bool video = isVideoExtension(mediaExtension(path));
      list += std::string(list.size() > 1 ? "," : "") + "[\"" + f.file + "\",\"" +
              mediaUrlFor(server.port, server.token, path) + "\"," + (video ? "true" : "false") + "]";
    }
    r.resolve(list + "]");
  });
  std::string report;
  bridge.bind("report", [&](const std::string& args, BindingReply r) {
    report = args;
    r.resolve("null");
    host->terminate();
  });
  g_timeout_add_seconds(280, +[](gpointer h) { static_cast<WebHost*>(h)->terminate(); return G_SOURCE_REMOVE; }, host.get());
  host->setHtml(kPage);
  host->run();

  ASSERT_FALSE(report.empty()) << "the page never reported";
  std::printf("outcomes: %s\n", report.c_str());
  for (const Format& f : formats()) {
    const std::string want = std::string("\\\"") + f.file + "\\\":\\\"played\\\"";
    EXPECT_NE(report.find(want), std::string::npos) << f.file << " did not play: " << report;
  }
}

}  // namespace
}  // namespace ostrel
