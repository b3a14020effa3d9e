#include "app/desktop/player_report.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>

#include "app/mini/mini_relay.h"
#include "backend/json/json_read.h"
#include "backend/util/percent_encode.h"

namespace ostrel {
namespace {

using simdjson::dom::element;

PlaybackStatus statusFromName(std::string_view name) {
  if (name == "Playing") return PlaybackStatus::Playing;
  if (name == "Paused") return PlaybackStatus::Paused;
  return PlaybackStatus::Stopped;
}

void readField(std::string_view key, element v, PlayerState& s, std::string& thumbnail) {
  std::string text;
  if (key == "status" && json::readString(v, text) == json::ReadResult::Taken)
    s.status = statusFromName(text);
  else if (key == "loop" && json::readString(v, text) == json::ReadResult::Taken)
    s.loop = loopModeFromName(text).value_or(LoopMode::None);
  else if (key == "id") json::readInt64(v, s.trackId);
  else if (key == "title") json::readString(v, s.title);
  else if (key == "artist") json::readString(v, s.artist);
  else if (key == "album") json::readString(v, s.album);
  else if (key == "thumbnail") json::readString(v, thumbnail);
  else if (key == "duration") json::readDouble(v, s.length);
  else if (key == "position") json::readDouble(v, s.position);
  else if (key == "volume") json::readDouble(v, s.volume);
  else if (key == "rate") json::readDouble(v, s.rate);
  else if (key == "shuffle") json::readBool(v, s.shuffle);
  else if (key == "canNext") json::readBool(v, s.canGoNext);
  else if (key == "canPrevious") json::readBool(v, s.canGoPrevious);
}

std::string call(std::string_view command, std::string_view argument = {}) {
  std::string script = "window.onMediaControl&&window.onMediaControl(\"";
  script += command;
  script += '"';
  if (!argument.empty()) {
    script += ',';
    script += argument;
  }
  return script + ")";
}

}  // namespace

std::optional<PlayerState> readPlayerReport(std::string_view json) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  if (parser.parse(json.data(), json.size()).get_object().get(object)) return std::nullopt;
  PlayerState s;
  std::string thumbnail;
  for (auto [key, value] : object) readField(key, value, s, thumbnail);
  s.hasTrack = s.status != PlaybackStatus::Stopped;
  if (!s.hasTrack) s = PlayerState{.volume = s.volume, .rate = s.rate, .shuffle = s.shuffle, .loop = s.loop};
  if (s.hasTrack && !thumbnail.empty() && thumbnail.front() == '/') s.artUrl = fileUri(thumbnail);
  if (!std::isfinite(s.length) || s.length < 0) s.length = 0;
  if (!std::isfinite(s.position) || s.position < 0) s.position = 0;
  if (!std::isfinite(s.volume)) s.volume = 1;
  s.volume = std::clamp(s.volume, 0.0, 1.0);
  s.rate = std::isfinite(s.rate) ? std::clamp(s.rate, kMinimumRate, kMaximumRate) : 1;
  return s;
}

std::optional<std::string> mediaRequestScript(const MediaRequest& r) {
  switch (r.command) {
    case MediaCommand::Raise:
    case MediaCommand::Quit: return std::nullopt;
    case MediaCommand::PlayPause: return call("playPause");
    case MediaCommand::Play: return call("play");
    case MediaCommand::Pause: return call("pause");
    case MediaCommand::Stop: return call("stop");
    case MediaCommand::Next: return call("next");
    case MediaCommand::Previous: return call("previous");
    case MediaCommand::SeekBy: return call("seekBy", shortestNumberText(r.value));
    case MediaCommand::SetPosition: return call("setPosition", shortestNumberText(r.value));
    case MediaCommand::SetVolume: return call("volume", shortestNumberText(r.value));
    case MediaCommand::SetShuffle: return call("shuffle", r.value != 0 ? "true" : "false");
    case MediaCommand::SetLoop:
      return call("loop", std::string("\"") + loopModeName(r.loop) + "\"");
    case MediaCommand::SetRate: return call("rate", shortestNumberText(r.value));
  }
  return std::nullopt;
}

}  // namespace ostrel
