#pragma once
// The desktop's media controls: media keys, the sound menu, the lock
// screen. They show what plays and send commands back. One implementation
// per platform (platform/linux: MPRIS on the session bus through GDBus).
//
// Threading: create, update and every callback on the window thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

enum class PlaybackStatus { Stopped, Playing, Paused };

// The speeds the player offers.
inline constexpr double kMinimumRate = 0.5;
inline constexpr double kMaximumRate = 2.0;
enum class LoopMode { None, Track, Playlist };

// "None", "Track", "Playlist" (exact).
inline const char* loopModeName(LoopMode loop) {
  switch (loop) {
    case LoopMode::Track: return "Track";
    case LoopMode::Playlist: return "Playlist";
    case LoopMode::None: return "None";
  }
  return "None";
}

inline std::optional<LoopMode> loopModeFromName(std::string_view name) {
  for (LoopMode m : {LoopMode::None, LoopMode::Track, LoopMode::Playlist})
    if (name == loopModeName(m)) return m;
  return std::nullopt;
}

// What plays, as the player itself reports it.
struct PlayerState {
  PlaybackStatus status = PlaybackStatus::Stopped;
  bool hasTrack = false;
  int64_t trackId = 0;   // the library entry's id
  std::string title;
  std::string artist;
  std::string album;
  std::string artUrl;    // a file:// URL, or empty
  double length = 0;     // seconds
  double position = 0;   // seconds, at the moment of the report
  double volume = 1;     // 0..1 as heard (0 while muted)
  double rate = 1;       // the playback speed, kMinimumRate..kMaximumRate
  bool shuffle = false;
  LoopMode loop = LoopMode::None;
  bool canGoNext = false;
  bool canGoPrevious = false;
};

enum class MediaCommand {
  Raise, Quit, PlayPause, Play, Pause, Stop, Next, Previous,
  SeekBy,       // value: seconds, relative (may be negative)
  SetPosition,  // value: seconds, absolute, for the current track only
  SetVolume,    // value: 0..1
  SetShuffle,   // value: 0 or 1
  SetLoop,      // loop
  SetRate,      // value: kMinimumRate..kMaximumRate
};

struct MediaRequest {
  MediaCommand command = MediaCommand::PlayPause;
  double value = 0;
  LoopMode loop = LoopMode::None;
};

class MediaControls {
 public:
  virtual ~MediaControls() = default;
  // The new state. Listeners hear of changed properties at once, in one
  // notice; the position alone changing is no notice (readers ask for it),
  // unless it jumped (a seek), which is announced as such.
  virtual void update(const PlayerState& state) = 0;
};

// Null when there is no session bus (a headless run): the player simply has
// no desktop media controls.
std::unique_ptr<MediaControls> createMediaControls(std::function<void(const MediaRequest&)> onRequest);

}  // namespace ostrel
