#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "backend/player/audio_output.h"

namespace ostrel {
namespace {

using Clock = std::chrono::steady_clock;

// The periods in which a device would ask for samples.
constexpr int kPeriodsPerSecond = 50;

class NullOutput final : public AudioOutput {
 public:
  NullOutput(const AudioOutputRequest& request, AudioSource& source, NullPace pace)
      : rate_(request.sampleRate),
        periodFrames_(std::max<size_t>(1, static_cast<size_t>(request.sampleRate / kPeriodsPerSecond))),
        buffer_(2 * periodFrames_),
        source_(source) {
    // Stands in for a device's own audio thread, so it is a thread of its
    // own rather than a pooled task: it must wake on time, every period.
    thread_ = std::thread([this, pace] {
      if (pace == NullPace::RealTime)
        pullInRealTime();
      else
        pullAsFastAsPossible();
    });
  }

  ~NullOutput() override {
    stop_ = true;
    thread_.join();
  }

 private:
  // Each period's samples are pulled when the clock reaches the period's
  // start; a late wake pulls the missed periods at once, as a device
  // draining its buffer would, so the stream keeps pace with the clock.
  void pullInRealTime() {
    const auto start = Clock::now();
    int64_t pulled = 0;  // frames since start
    while (!stop_) {
      const auto due = start + std::chrono::nanoseconds(pulled * 1'000'000'000LL / rate_);
      if (Clock::now() < due) {
        std::this_thread::sleep_until(due);
        continue;
      }
      source_.render(buffer_.data(), periodFrames_);
      pulled += static_cast<int64_t>(periodFrames_);
    }
  }

  void pullAsFastAsPossible() {
    while (!stop_) {
      // Nothing to play (no stream, paused, or the decoder is behind):
      // let the decoder have the core instead of spinning.
      if (source_.render(buffer_.data(), periodFrames_) < periodFrames_)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  const int rate_;
  const size_t periodFrames_;
  std::vector<float> buffer_;
  AudioSource& source_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

OpenedOutput openNullOutput(const AudioOutputRequest& request, AudioSource& source, NullPace pace) {
  if (request.sampleRate <= 0) return {nullptr, "invalid sample rate"};
  return {std::make_unique<NullOutput>(request, source, pace), {}};
}

AudioOutputFactory nullOutputFactory(NullPace pace) {
  return [pace](const AudioOutputRequest& request, AudioSource& source) {
    return openNullOutput(request, source, pace);
  };
}

}  // namespace ostrel
