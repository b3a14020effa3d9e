#pragma once
// Whether this system has somewhere to send sound. Without a sound server
// or a sound card the web engine's media pipeline falls back to a silent
// sink and plays on at normal speed, so the user has to be told.
//
// Threading: any thread; may block briefly (local socket connects), so keep
// it off the window thread.

#include <string>

namespace ostrel {

struct AudioOutputInfo {
  bool available = false;
  std::string kind;  // "pulse", "pipewire", "alsa"; empty when none
};

AudioOutputInfo detectAudioOutput();

}  // namespace ostrel
