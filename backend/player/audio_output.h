#pragma once
// Where the player's samples go. An output pulls interleaved stereo float
// frames from one AudioSource on a thread of its own, from the moment it is
// opened until it is destroyed; the player opens one per process.
//
// The null output stands in for a sound device: in real time it pulls the
// samples a device would, in short periods paced by the clock (tests, and
// whenever no device exists); as fast as possible it pulls without pause
// (benchmarks).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills `frames` stereo frames (2 × frames floats) of `out`. Returns how
  // many of them carry sound from a stream; the rest are silence. Called on
  // the output's thread: never blocks and never allocates.
  virtual size_t render(float* out, size_t frames) noexcept = 0;
};

// An open output. Destroying it stops the pulling; after that the source is
// no longer touched.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
};

struct AudioOutputRequest {
  int sampleRate = 0;      // frames per second
  size_t bufferFrames = 0; // the device buffer, in frames
};

struct OpenedOutput {
  std::unique_ptr<AudioOutput> output;  // null on failure
  std::string error;                    // why it could not be opened
};

// Opens an output that pulls from `source` (which outlives it).
using AudioOutputFactory =
    std::function<OpenedOutput(const AudioOutputRequest& request, AudioSource& source)>;

enum class NullPace { RealTime, AsFastAsPossible };

OpenedOutput openNullOutput(const AudioOutputRequest& request, AudioSource& source,
                            NullPace pace = NullPace::RealTime);
AudioOutputFactory nullOutputFactory(NullPace pace = NullPace::RealTime);

}  // namespace ostrel
