// Desktop media controls as an MPRIS player on the session bus
// (org.mpris.MediaPlayer2.ostrel): the root interface (Raise, Quit) and the
// Player interface (transport, seeking, metadata, volume, shuffle, loop).
//
// Property changes are announced in one PropertiesChanged signal per
// update; the position is read on demand (extrapolated from the last report
// while playing) and only a jump in it is announced, as Seeked.

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/linux/mpris_state.h"
#include "platform/media_controls.h"

namespace ostrel {
namespace {

constexpr const char* kBusName = "org.mpris.MediaPlayer2.ostrel";
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="LoopStatus" type="s" access="readwrite"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Shuffle" type="b" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// A session bus that is really there. Without one GIO would try to start a
// bus of its own through X11 autolaunch; a headless run wants none.
bool sessionBusConfigured() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime &&
         g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

using Clock = std::chrono::steady_clock;

class MprisControls final : public MediaControls {
 public:
  explicit MprisControls(std::function<void(const MediaRequest&)> onRequest)
      : onRequest_(std::move(onRequest)) {}
  ~MprisControls() override;
  bool start();
  void update(const PlayerState& state) override;

 private:
  static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar* iface,
                       const gchar* method, GVariant* params, GDBusMethodInvocation* call,
                       gpointer self);
  static GVariant* onGet(GDBusConnection*, const gchar*, const gchar*, const gchar* iface,
                         const gchar* property, GError** error, gpointer self);
  static gboolean onSet(GDBusConnection*, const gchar*, const gchar*, const gchar* iface,
                        const gchar* property, GVariant* value, GError** error, gpointer self);

  void method(const std::string& name, GVariant* params);
  bool set(const std::string& property, GVariant* value);
  double positionNow() const;
  void request(MediaCommand command, double value = 0, LoopMode loop = LoopMode::None);
  void emitChanged(const std::string& iface, GVariantBuilder* changed);

  std::function<void(const MediaRequest&)> onRequest_;
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint rootId_ = 0;
  guint playerId_ = 0;
  guint nameId_ = 0;
  PlayerState state_;
  Clock::time_point reportedAt_ = Clock::now();
};

MprisControls::~MprisControls() {
  if (nameId_) g_bus_unown_name(nameId_);
  if (bus_) {
    if (rootId_) g_dbus_connection_unregister_object(bus_, rootId_);
    if (playerId_) g_dbus_connection_unregister_object(bus_, playerId_);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
  if (info_) g_dbus_node_info_unref(info_);
}

bool MprisControls::start() {
  if (!sessionBusConfigured()) return false;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus_) return false;
  // The process must not end because the bus went away.
  g_dbus_connection_set_exit_on_close(bus_, FALSE);
  info_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  if (!info_) return false;
  static const GDBusInterfaceVTable vtable = {onMethod, onGet, onSet, {}};
  rootId_ = g_dbus_connection_register_object(bus_, kObjectPath,
                                              g_dbus_node_info_lookup_interface(info_, kRootInterface),
                                              &vtable, this, nullptr, nullptr);
  playerId_ = g_dbus_connection_register_object(
      bus_, kObjectPath, g_dbus_node_info_lookup_interface(info_, kPlayerInterface), &vtable, this,
      nullptr, nullptr);
  if (!rootId_ || !playerId_) return false;
  // Another running copy may hold the name; the desktop then talks to that one.
  nameId_ = g_bus_own_name_on_connection(bus_, kBusName, G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                                         nullptr, nullptr, nullptr);
  return true;
}

double MprisControls::positionNow() const {
  double p = state_.position;
  if (state_.status == PlaybackStatus::Playing)
    p += std::chrono::duration<double>(Clock::now() - reportedAt_).count();
  if (state_.length > 0) p = std::min(p, state_.length);
  return std::max(0.0, p);
}

void MprisControls::request(MediaCommand command, double value, LoopMode loop) {
  if (onRequest_) onRequest_(MediaRequest{command, value, loop});
}

void MprisControls::onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* params, GDBusMethodInvocation* call,
                             gpointer self) {
  static_cast<MprisControls*>(self)->method(method, params);
  g_dbus_method_invocation_return_value(call, nullptr);
}

void MprisControls::method(const std::string& name, GVariant* params) {
  struct Row { const char* name; MediaCommand command; };
  static constexpr Row plain[] = {
      {"Raise", MediaCommand::Raise}, {"Quit", MediaCommand::Quit},
      {"PlayPause", MediaCommand::PlayPause}, {"Play", MediaCommand::Play},
      {"Pause", MediaCommand::Pause}, {"Stop", MediaCommand::Stop},
      {"Next", MediaCommand::Next}, {"Previous", MediaCommand::Previous},
  };
  for (const Row& r : plain)
    if (name == r.name) return request(r.command);
  if (name == "Seek") {
    gint64 offset = 0;
    g_variant_get(params, "(x)", &offset);
    if (state_.hasTrack) request(MediaCommand::SeekBy, static_cast<double>(offset) / 1e6);
  } else if (name == "SetPosition") {
    const gchar* track = nullptr;
    gint64 position = 0;
    g_variant_get(params, "(&ox)", &track, &position);
    // Only for the track that plays, and only inside it.
    const double seconds = static_cast<double>(position) / 1e6;
    if (state_.hasTrack && trackObjectPath(state_) == track && seconds >= 0 &&
        (state_.length <= 0 || seconds <= state_.length))
      request(MediaCommand::SetPosition, seconds);
  }
  // OpenUri: not offered (no supported schemes); the call does nothing.
}

GVariant* MprisControls::onGet(GDBusConnection*, const gchar*, const gchar*, const gchar* iface,
                               const gchar* property, GError** error, gpointer self) {
  auto* c = static_cast<MprisControls*>(self);
  const std::string name = property;
  if (name == "Position")
    return g_variant_new_int64(static_cast<gint64>(std::llround(c->positionNow() * 1e6)));
  GVariant* v = std::string(iface) == kRootInterface ? rootProperty(name)
                                                     : playerProperty(c->state_, name);
  if (!v) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "%s", property);
  return v;
}

gboolean MprisControls::onSet(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* property, GVariant* value, GError** error,
                              gpointer self) {
  if (static_cast<MprisControls*>(self)->set(property, value)) return TRUE;
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "%s", property);
  return FALSE;
}

bool MprisControls::set(const std::string& property, GVariant* value) {
  if (property == "Volume" && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
    const double v = g_variant_get_double(value);
    if (std::isfinite(v)) request(MediaCommand::SetVolume, std::clamp(v, 0.0, 1.0));
    return true;
  }
  if (property == "Shuffle" && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    request(MediaCommand::SetShuffle, g_variant_get_boolean(value) ? 1 : 0);
    return true;
  }
  if (property == "LoopStatus" && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    if (auto loop = loopModeFromName(g_variant_get_string(value, nullptr)))
      request(MediaCommand::SetLoop, 0, *loop);
    return true;
  }
  if (property == "Rate" && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
    // Outside the player's speeds the nearest one is taken; 0 (which MPRIS
    // leaves to Pause) and anything not a number change nothing.
    const double r = g_variant_get_double(value);
    if (std::isfinite(r) && r > 0) request(MediaCommand::SetRate, std::clamp(r, kMinimumRate, kMaximumRate));
    return true;
  }
  return false;
}

void MprisControls::update(const PlayerState& next) {
  const double expected = positionNow();
  const bool sameTrack = next.hasTrack == state_.hasTrack && next.trackId == state_.trackId;
  const PlayerState before = state_;
  state_ = next;
  reportedAt_ = Clock::now();

  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  if (addChangedPlayerProperties(before, next, &changed))
    emitChanged(kPlayerInterface, &changed);
  else
    g_variant_builder_clear(&changed);

  // A jump of more than a second against the running clock is a seek.
  if (sameTrack && next.hasTrack && std::fabs(next.position - expected) > 1.0) {
    g_dbus_connection_emit_signal(
        bus_, nullptr, kObjectPath, kPlayerInterface, "Seeked",
        g_variant_new("(x)", static_cast<gint64>(std::llround(next.position * 1e6))), nullptr);
  }
}

void MprisControls::emitChanged(const std::string& iface, GVariantBuilder* changed) {
  g_dbus_connection_emit_signal(
      bus_, nullptr, kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
      g_variant_new("(sa{sv}@as)", iface.c_str(), changed, g_variant_new_strv(nullptr, 0)), nullptr);
}

}  // namespace

std::unique_ptr<MediaControls> createMediaControls(std::function<void(const MediaRequest&)> onRequest) {
  auto controls = std::make_unique<MprisControls>(std::move(onRequest));
  if (!controls->start()) return nullptr;
  return controls;
}

}  // namespace ostrel
