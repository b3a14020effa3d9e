// The MPRIS player on a private session bus (run under dbus-run-session):
// gdbus sees it, its commands arrive as requests, Metadata follows the
// state, and a change is announced in exactly one signal.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/mpris_state.h"
#include "platform/media_controls.h"
#include "tests/smoke/gtk_loop.h"

namespace ostrel {
namespace {

constexpr const char* kDest = "org.mpris.MediaPlayer2.ostrel";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";

// Runs gdbus with `args` while this thread keeps serving the bus; its
// standard output, or "FAILED" when it failed.
std::string gdbus(std::vector<std::string> args) {
  args.insert(args.begin(), "gdbus");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  GSubprocess* p = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr);
  if (!p) return "FAILED";
  struct Out { bool done = false; std::string text; } out;
  g_subprocess_communicate_utf8_async(p, nullptr, nullptr, +[](GObject* src, GAsyncResult* r, gpointer data) {
    auto* o = static_cast<Out*>(data);
    gchar* text = nullptr;
    if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(src), r, &text, nullptr, nullptr) &&
        g_subprocess_get_successful(G_SUBPROCESS(src)))
      o->text = text ? text : "";
    else
      o->text = "FAILED";
    g_free(text);
    o->done = true;
  }, &out);
  pumpUntil([&] { return out.done; });
  g_object_unref(p);
  return out.done ? out.text : "FAILED";
}

std::string callPlayer(const std::string& method, std::vector<std::string> args = {}) {
  std::vector<std::string> all = {"call", "--session", "--dest", kDest, "--object-path", kPath,
                                  "--method", std::string("org.mpris.MediaPlayer2.Player.") + method};
  all.insert(all.end(), args.begin(), args.end());
  return gdbus(all);
}

std::string getProperty(const std::string& name) {
  return gdbus({"call", "--session", "--dest", kDest, "--object-path", kPath, "--method",
                "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", name});
}

PlayerState playing() {
  PlayerState s;
  s.status = PlaybackStatus::Playing;
  s.hasTrack = true;
  s.trackId = 42;
  s.title = "Blue in Green";
  s.artist = "Miles Davis";
  s.album = "Kind of Blue";
  s.artUrl = "file:///home/u/OstrelMediaPlayer/thumbs/ab%20c.jpg";
  s.length = 337.5;
  s.position = 12;
  s.volume = 0.5;
  s.canGoNext = true;
  return s;
}

class MediaControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls_ = createMediaControls([this](const MediaRequest& r) { requests_.push_back(r); });
    ASSERT_TRUE(controls_) << "no session bus: run under dbus-run-session";
    // Wait until the name is on the bus.
    pumpUntil([] {
      return gdbus({"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                    "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", kDest})
                 .find("true") != std::string::npos;
    });
  }
  std::unique_ptr<MediaControls> controls_;
  std::vector<MediaRequest> requests_;
};

TEST_F(MediaControlsTest, CommandsArriveAsRequests) {
  controls_->update(playing());
  struct Row { std::string method; std::vector<std::string> args; MediaCommand want; double value; };
  const std::vector<Row> rows = {
      {"PlayPause", {}, MediaCommand::PlayPause, 0},
      {"Next", {}, MediaCommand::Next, 0},
      {"Previous", {}, MediaCommand::Previous, 0},
      {"Pause", {}, MediaCommand::Pause, 0},
      {"Play", {}, MediaCommand::Play, 0},
      {"Stop", {}, MediaCommand::Stop, 0},
      {"Seek", {"--", "-5000000"}, MediaCommand::SeekBy, -5},
      {"SetPosition", {"/org/ostrel/track/42", "90500000"}, MediaCommand::SetPosition, 90.5},
  };
  for (const Row& r : rows) {
    requests_.clear();
    EXPECT_NE(callPlayer(r.method, r.args), "FAILED") << r.method;
    ASSERT_EQ(requests_.size(), 1u) << r.method;
    EXPECT_EQ(requests_[0].command, r.want) << r.method;
    EXPECT_DOUBLE_EQ(requests_[0].value, r.value) << r.method;
  }
  // A position for another track, or past the end, is ignored.
  requests_.clear();
  callPlayer("SetPosition", {"/org/ostrel/track/7", "1000000"});
  callPlayer("SetPosition", {"/org/ostrel/track/42", "999000000"});
  EXPECT_TRUE(requests_.empty());
  // Root interface.
  gdbus({"call", "--session", "--dest", kDest, "--object-path", kPath, "--method",
         "org.mpris.MediaPlayer2.Raise"});
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].command, MediaCommand::Raise);
}

TEST_F(MediaControlsTest, WritablePropertiesBecomeRequests) {
  controls_->update(playing());
  auto set = [](const std::string& name, const std::string& value) {
    return gdbus({"call", "--session", "--dest", kDest, "--object-path", kPath, "--method",
                  "org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player", name, value});
  };
  set("Volume", "<0.25>");
  set("Shuffle", "<true>");
  set("LoopStatus", "<'Track'>");
  set("LoopStatus", "<'Sideways'>");  // not a loop mode: nothing
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[0].command, MediaCommand::SetVolume);
  EXPECT_DOUBLE_EQ(requests_[0].value, 0.25);
  EXPECT_EQ(requests_[1].command, MediaCommand::SetShuffle);
  EXPECT_DOUBLE_EQ(requests_[1].value, 1);
  EXPECT_EQ(requests_[2].command, MediaCommand::SetLoop);
  EXPECT_EQ(requests_[2].loop, LoopMode::Track);
}

TEST_F(MediaControlsTest, MetadataAndStatusFollowTheState) {
  EXPECT_NE(getProperty("Metadata").find("NoTrack"), std::string::npos);
  controls_->update(playing());
  const std::string meta = getProperty("Metadata");
  for (const char* want : {"'mpris:trackid': <objectpath '/org/ostrel/track/42'>",
                           "'xesam:title': <'Blue in Green'>", "'xesam:artist': <['Miles Davis']>",
                           "'xesam:album': <'Kind of Blue'>", "'mpris:length': <int64 337500000>",
                           "'mpris:artUrl': <'file:///home/u/OstrelMediaPlayer/thumbs/ab%20c.jpg'>"})
    EXPECT_NE(meta.find(want), std::string::npos) << want << " in " << meta;
  EXPECT_NE(getProperty("PlaybackStatus").find("'Playing'"), std::string::npos);
  EXPECT_NE(getProperty("Volume").find("0.5"), std::string::npos);
  // Position moves on by itself while playing.
  const std::string pos = getProperty("Position");
  const long long micros = std::stoll(pos.substr(pos.find("int64 ") + 6));
  EXPECT_GE(micros, 12000000);
  EXPECT_LT(micros, 20000000);
}

// Counts PropertiesChanged and Seeked signals from the player.
struct SignalCounter {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  int changed = 0;
  int seeked = 0;
  std::string lastChanged;
  guint id = 0;
  SignalCounter() {
    id = g_dbus_connection_signal_subscribe(
        bus, nullptr, nullptr, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
            GVariant* params, gpointer self) {
          auto* c = static_cast<SignalCounter*>(self);
          if (std::string(name) == "PropertiesChanged") {
            ++c->changed;
            gchar* text = g_variant_print(params, FALSE);
            c->lastChanged = text;
            g_free(text);
          }
          if (std::string(name) == "Seeked") ++c->seeked;
        },
        this, nullptr);
  }
  ~SignalCounter() {
    g_dbus_connection_signal_unsubscribe(bus, id);
    g_object_unref(bus);
  }
  // Lets queued signals arrive.
  void settle() {
    const gint64 end = g_get_monotonic_time() + 400 * 1000;
    while (g_get_monotonic_time() < end) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
  }
};

TEST_F(MediaControlsTest, OneSignalPerChangeNoneForTicks) {
  PlayerState s = playing();
  controls_->update(s);
  SignalCounter counter;
  counter.settle();

  s.position += 0.25;  // a progress tick
  controls_->update(s);
  counter.settle();
  EXPECT_EQ(counter.changed, 0);
  EXPECT_EQ(counter.seeked, 0);

  s.status = PlaybackStatus::Paused;
  s.volume = 0.75;
  controls_->update(s);
  counter.settle();
  EXPECT_EQ(counter.changed, 1);
  EXPECT_NE(counter.lastChanged.find("'PlaybackStatus': <'Paused'>"), std::string::npos);
  EXPECT_NE(counter.lastChanged.find("'Volume': <0.75>"), std::string::npos);
  EXPECT_EQ(counter.lastChanged.find("Metadata"), std::string::npos);

  s.position = 200;  // a jump: announced as a seek, no property change
  controls_->update(s);
  counter.settle();
  EXPECT_EQ(counter.changed, 1);
  EXPECT_EQ(counter.seeked, 1);
}

TEST(MediaControlsHeadless, NoSessionBusNoControls) {
  struct Saved { const char* name; std::string value; bool had; };
  std::vector<Saved> saved;
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
    saved.push_back({name, g_getenv(name) ? g_getenv(name) : "", g_getenv(name) != nullptr});
  g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  g_setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", TRUE);
  EXPECT_EQ(createMediaControls([](const MediaRequest&) {}), nullptr);
  for (const Saved& s : saved) {
    if (s.had) g_setenv(s.name, s.value.c_str(), TRUE);
    else g_unsetenv(s.name);
  }
}

TEST(MprisState, ChangedProperties) {
  struct Row { const char* what; void (*change)(PlayerState&); std::vector<std::string> want; };
  const std::vector<Row> rows = {
      {"nothing", [](PlayerState&) {}, {}},
      {"position", [](PlayerState& s) { s.position = 99; }, {}},
      {"status", [](PlayerState& s) { s.status = PlaybackStatus::Stopped; }, {"PlaybackStatus"}},
      {"title", [](PlayerState& s) { s.title = "Other"; }, {"Metadata"}},
      {"track", [](PlayerState& s) { s.trackId = 43; }, {"Metadata"}},
      {"loop", [](PlayerState& s) { s.loop = LoopMode::Playlist; }, {"LoopStatus"}},
      {"shuffle", [](PlayerState& s) { s.shuffle = true; }, {"Shuffle"}},
      {"no track", [](PlayerState& s) { s.hasTrack = false; },
       {"Metadata", "CanPlay", "CanPause", "CanSeek"}},
  };
  for (const Row& r : rows) {
    PlayerState after = playing();
    r.change(after);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    const bool any = addChangedPlayerProperties(playing(), after, &b);
    GVariant* dict = g_variant_ref_sink(g_variant_builder_end(&b));
    std::vector<std::string> names;
    GVariantIter it;
    g_variant_iter_init(&it, dict);
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
      names.push_back(key);
      g_variant_unref(value);
    }
    g_variant_unref(dict);
    EXPECT_EQ(any, !r.want.empty()) << r.what;
    EXPECT_EQ(names, r.want) << r.what;
  }
  PlayerState neg = playing();
  neg.trackId = -5;
  EXPECT_EQ(trackObjectPath(neg), "/org/ostrel/track/n5");
  EXPECT_EQ(loopModeFromName("Playlist"), LoopMode::Playlist);
  EXPECT_EQ(loopModeFromName("playlist"), std::nullopt);
}

}  // namespace
}  // namespace ostrel
