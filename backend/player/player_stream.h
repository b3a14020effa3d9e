#pragma once
// The chain one file plays through, from the decoder outwards: decoded
// blocks (filled ahead by the decode thread), the resampler that sets the
// speed, the volume gain and the pause control. The output's thread pulls
// through render(); every setting is a single atomic value, so a change is
// seen whole at the next pull, and render() never waits for a lock or
// allocates.
//
// Positions are in file frames. A seek starts a new generation: blocks of
// an older one are dropped unplayed and the resampler starts afresh.

#include <samplerate.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/player/block_ring.h"
#include "backend/player/wakeup.h"

namespace ostrel {

class PlayerStream {
 public:
  using Ring = BlockRing<8>;

  // `producer` is signalled whenever a block is freed or the stream ends.
  // Returns null, with `error` set, when the resampler cannot be made or
  // the rates are beyond its reach.
  static std::unique_ptr<PlayerStream> create(int fileRate, int outputRate, Wakeup& producer,
                                              std::string& error);
  ~PlayerStream();
  PlayerStream(const PlayerStream&) = delete;
  PlayerStream& operator=(const PlayerStream&) = delete;

  // --- settings (any thread) ---
  void setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
  // The amplitude factor; 0 silences.
  void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
  // Playback speed (1 = the file's own).
  void setSpeed(double speed);
  // Starts a new generation at `frame`; the caller has moved the decoder
  // there already.
  void restartAt(int64_t frame);

  // --- state (any thread) ---
  // The position the output has pulled up to, in file frames: the frames
  // behind the output frames made so far (the resampler reads a little
  // further ahead than that).
  int64_t position() const;
  // True once the output has pulled the whole stream; never cleared.
  bool ended() const { return ended_.load(std::memory_order_acquire); }
  uint32_t generation() const { return generation_.load(std::memory_order_acquire); }

  // --- the decode thread ---
  Ring& ring() { return ring_; }

  // --- the output's thread ---
  // Fills `frames` stereo frames; returns how many carry sound (0 while
  // paused, after the end and while the decoder is behind).
  size_t render(float* out, size_t frames) noexcept;

 private:
  PlayerStream(SRC_STATE* src, int fileRate, int outputRate, Wakeup& producer);
  void startGeneration(uint32_t generation) noexcept;
  size_t resampleInto(float* out, size_t frames, uint32_t generation) noexcept;
  void publishPosition(uint32_t generation, int64_t frame) noexcept;

  SRC_STATE* src_;
  const int fileRate_;
  const int outputRate_;
  Wakeup& producer_;
  Ring ring_;

  std::atomic<bool> paused_{false};
  std::atomic<float> gain_{1.0f};
  std::atomic<double> srcRatio_;  // output frames per input frame
  std::atomic<uint32_t> generation_{0};
  std::atomic<int64_t> seekTarget_{0};
  // Low 48 bits: position; high 16: the generation it belongs to.
  std::atomic<uint64_t> pulled_{0};
  std::atomic<bool> ended_{false};

  // Only the output's thread touches these.
  uint32_t renderGeneration_ = 0;
  size_t blockOffset_ = 0;  // frames of the front block already resampled
  double played_ = 0;       // file frames behind the output made in this generation
  double lastRatio_ = 0;    // the ratio libsamplerate was last given
};

}  // namespace ostrel
