#include "platform/linux/mpris_state.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/registration.h"

namespace ostrel {
namespace {

const char* statusName(PlaybackStatus status) {
  switch (status) {
    case PlaybackStatus::Playing: return "Playing";
    case PlaybackStatus::Paused: return "Paused";
    case PlaybackStatus::Stopped: return "Stopped";
  }
  return "Stopped";
}

GVariant* metadata(const PlayerState& s) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  const std::string track = trackObjectPath(s);
  g_variant_builder_add(&b, "{sv}", "mpris:trackid", g_variant_new_object_path(track.c_str()));
  if (s.hasTrack) {
    if (s.length > 0)
      g_variant_builder_add(&b, "{sv}", "mpris:length",
                            g_variant_new_int64(static_cast<gint64>(std::llround(s.length * 1e6))));
    if (!s.title.empty())
      g_variant_builder_add(&b, "{sv}", "xesam:title", g_variant_new_string(s.title.c_str()));
    if (!s.artist.empty()) {
      const char* artists[] = {s.artist.c_str(), nullptr};
      g_variant_builder_add(&b, "{sv}", "xesam:artist", g_variant_new_strv(artists, 1));
    }
    if (!s.album.empty())
      g_variant_builder_add(&b, "{sv}", "xesam:album", g_variant_new_string(s.album.c_str()));
    if (!s.artUrl.empty())
      g_variant_builder_add(&b, "{sv}", "mpris:artUrl", g_variant_new_string(s.artUrl.c_str()));
  }
  return g_variant_builder_end(&b);
}

bool sameMetadata(const PlayerState& a, const PlayerState& b) {
  return a.hasTrack == b.hasTrack && a.trackId == b.trackId && a.title == b.title &&
         a.artist == b.artist && a.album == b.album && a.artUrl == b.artUrl &&
         std::llround(a.length * 1e6) == std::llround(b.length * 1e6);
}

}  // namespace

std::string trackObjectPath(const PlayerState& s) {
  if (!s.hasTrack) return "/org/mpris/MediaPlayer2/TrackList/NoTrack";
  // Object paths allow only [A-Za-z0-9_]: a minus sign becomes a letter.
  std::string id = std::to_string(s.trackId);
  if (id[0] == '-') id[0] = 'n';
  return "/org/ostrel/track/" + id;
}

GVariant* rootProperty(const std::string& name) {
  if (name == "CanQuit" || name == "CanRaise") return g_variant_new_boolean(TRUE);
  if (name == "HasTrackList") return g_variant_new_boolean(FALSE);
  if (name == "Identity") return g_variant_new_string("Ostrel Media Player");
  if (name == "SupportedUriSchemes") return g_variant_new_strv(nullptr, 0);
  if (name == "SupportedMimeTypes") {
    // The types the desktop entry offers the player for.
    static const std::vector<std::string> types = offeredMimeTypes();
    std::vector<const char*> list;
    for (const std::string& t : types) list.push_back(t.c_str());
    return g_variant_new_strv(list.data(), static_cast<gssize>(list.size()));
  }
  return nullptr;
}

GVariant* playerProperty(const PlayerState& s, const std::string& name) {
  if (name == "PlaybackStatus") return g_variant_new_string(statusName(s.status));
  if (name == "LoopStatus") return g_variant_new_string(loopModeName(s.loop));
  if (name == "Rate") return g_variant_new_double(s.rate);
  if (name == "MinimumRate") return g_variant_new_double(kMinimumRate);
  if (name == "MaximumRate") return g_variant_new_double(kMaximumRate);
  if (name == "Shuffle") return g_variant_new_boolean(s.shuffle);
  if (name == "Metadata") return metadata(s);
  if (name == "Volume") return g_variant_new_double(s.volume);
  if (name == "CanGoNext") return g_variant_new_boolean(s.canGoNext);
  if (name == "CanGoPrevious") return g_variant_new_boolean(s.canGoPrevious);
  if (name == "CanPlay" || name == "CanPause") return g_variant_new_boolean(s.hasTrack);
  if (name == "CanSeek") return g_variant_new_boolean(s.hasTrack && s.length > 0);
  if (name == "CanControl") return g_variant_new_boolean(TRUE);
  return nullptr;
}

bool addChangedPlayerProperties(const PlayerState& a, const PlayerState& b,
                                GVariantBuilder* changed) {
  bool any = false;
  auto add = [&](const char* name, bool differs) {
    if (!differs) return;
    g_variant_builder_add(changed, "{sv}", name, playerProperty(b, name));
    any = true;
  };
  add("PlaybackStatus", a.status != b.status);
  add("Metadata", !sameMetadata(a, b));
  add("Volume", a.volume != b.volume);
  add("Rate", a.rate != b.rate);
  add("Shuffle", a.shuffle != b.shuffle);
  add("LoopStatus", a.loop != b.loop);
  add("CanGoNext", a.canGoNext != b.canGoNext);
  add("CanGoPrevious", a.canGoPrevious != b.canGoPrevious);
  add("CanPlay", a.hasTrack != b.hasTrack);
  add("CanPause", a.hasTrack != b.hasTrack);
  add("CanSeek", (a.hasTrack && a.length > 0) != (b.hasTrack && b.length > 0));
  return any;
}

}  // namespace ostrel
