// The in-process audio player: nativePlay ... nativeGetPosition, and its
// progress hook, which hands every report to the page through the relay.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"
#include "backend/player/native_player.h"

namespace ostrel {
namespace {

std::string resultOf(const std::string& error) {
  return error.empty() ? okResult() : errorResult(error);
}

std::string playResult(const PlayAnswer& answer) {
  if (!answer.error.empty()) return errorResult(answer.error);
  std::string out;
  JsonWriter(out, false).beginObject().member("ok", true).member("duration", answer.duration).endObject();
  return out;
}

std::string pauseResult(const std::string& error, bool paused) {
  if (!error.empty()) return errorResult(error);
  std::string out;
  JsonWriter(out, false).beginObject().member("ok", true).member("paused", paused).endObject();
  return out;
}

std::string positionResult(const PositionAnswer& position) {
  std::string out;
  JsonWriter w(out, false);
  w.beginObject();
  if (position.hasPlayer)
    w.member("currentTime", position.currentTime).member("duration", position.duration);
  else
    w.member("currentTime", 0).member("duration", 0);  // integer zeros
  w.member("playing", position.playing).endObject();
  return out;
}

}  // namespace

void bindPlayer(AppContext& app) {
  NativeAudio& player = app.player;
  player.setProgressHook(
      [&scripts = app.scripts](double position, double length) { scripts.relayProgress(position, length); });

  bindJson<std::string>(app.host, "nativePlay",
                        [&player](const std::string& path) { return playResult(player.NativePlay(path)); });
  bindJson<>(app.host, "nativeStop", [&player] {
    player.NativeStop();
    return okResult();
  });
  bindJson<bool>(app.host, "nativePause",
                 [&player](bool paused) { return pauseResult(player.NativePause(paused), paused); });
  bindJson<double>(app.host, "nativeSetVolume",
                   [&player](double volume) { return resultOf(player.NativeSetVolume(volume)); });
  bindJson<double>(app.host, "nativeSetRate",
                   [&player](double rate) { return resultOf(player.NativeSetRate(rate)); });
  bindJson<double>(app.host, "nativeSeek",
                   [&player](double seconds) { return resultOf(player.NativeSeek(seconds)); });
  bindJson<>(app.host, "nativeIsPlaying",
             [&player] { return std::string(player.NativeIsPlaying() ? "true" : "false"); });
  bindJson<>(app.host, "nativeGetPosition", [&player] { return positionResult(player.NativeGetPosition()); });
}

}  // namespace ostrel
