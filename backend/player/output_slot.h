#pragma once
// What the one audio output plays: at most one stream at a time, behind the
// output's lock. play() and clear() take the lock and so wait for a pull in
// progress to finish; after clear() returns the old stream is no longer
// touched and may be destroyed. The pull itself only tries the lock: when a
// play or clear holds it, that period is silence rather than a wait.

#include <mutex>

#include "backend/player/audio_output.h"
#include "backend/player/player_stream.h"

namespace ostrel {

class OutputSlot final : public AudioSource {
 public:
  void play(PlayerStream* stream) {
    std::lock_guard lock(mu_);
    stream_ = stream;
  }
  void clear() { play(nullptr); }

  size_t render(float* out, size_t frames) noexcept override;

 private:
  std::mutex mu_;  // the output's lock
  PlayerStream* stream_ = nullptr;
};

}  // namespace ostrel
