#include "backend/player/player_stream.h"

#include <algorithm>

namespace ostrel {
namespace {

// Band-limited sinc interpolation, the fastest of libsamplerate's: well
// under one percent of a core for a stereo stream.
constexpr int kConverter = SRC_SINC_FASTEST;
constexpr double kMinSpeed = 0.5;
constexpr double kMaxSpeed = 2.0;

constexpr int kGenerationShift = 48;
constexpr uint64_t kPositionMask = (uint64_t{1} << kGenerationShift) - 1;
constexpr uint32_t kGenerationMask = 0xFFFF;

double srcRatioFor(int fileRate, int outputRate, double speed) {
  return static_cast<double>(outputRate) / (static_cast<double>(fileRate) * speed);
}

}  // namespace

std::unique_ptr<PlayerStream> PlayerStream::create(int fileRate, int outputRate, Wakeup& producer,
                                                   std::string& error) {
  if (!src_is_valid_ratio(srcRatioFor(fileRate, outputRate, kMinSpeed)) ||
      !src_is_valid_ratio(srcRatioFor(fileRate, outputRate, kMaxSpeed))) {
    error = "cannot resample " + std::to_string(fileRate) + " Hz to " +
            std::to_string(outputRate) + " Hz";
    return nullptr;
  }
  int code = 0;
  SRC_STATE* src = src_new(kConverter, 2, &code);
  if (!src) {
    error = src_strerror(code);
    return nullptr;
  }
  return std::unique_ptr<PlayerStream>(new PlayerStream(src, fileRate, outputRate, producer));
}

PlayerStream::PlayerStream(SRC_STATE* src, int fileRate, int outputRate, Wakeup& producer)
    : src_(src),
      fileRate_(fileRate),
      outputRate_(outputRate),
      producer_(producer),
      srcRatio_(srcRatioFor(fileRate, outputRate, 1.0)) {}

PlayerStream::~PlayerStream() { src_delete(src_); }

void PlayerStream::setSpeed(double speed) {
  srcRatio_.store(srcRatioFor(fileRate_, outputRate_, std::clamp(speed, kMinSpeed, kMaxSpeed)),
                  std::memory_order_relaxed);
}

void PlayerStream::restartAt(int64_t frame) {
  seekTarget_.store(frame, std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  producer_.signal();
}

int64_t PlayerStream::position() const {
  const uint32_t generation = generation_.load(std::memory_order_acquire);
  const uint64_t pulled = pulled_.load(std::memory_order_acquire);
  // Until the output has pulled from the newest generation, the position
  // is where that generation starts.
  if ((pulled >> kGenerationShift) != (generation & kGenerationMask))
    return seekTarget_.load(std::memory_order_relaxed);
  return static_cast<int64_t>(pulled & kPositionMask);
}

void PlayerStream::publishPosition(uint32_t generation, int64_t frame) noexcept {
  pulled_.store((uint64_t{generation & kGenerationMask} << kGenerationShift) |
                    (static_cast<uint64_t>(frame) & kPositionMask),
                std::memory_order_release);
}

void PlayerStream::startGeneration(uint32_t generation) noexcept {
  src_reset(src_);
  renderGeneration_ = generation;
  blockOffset_ = 0;
  played_ = static_cast<double>(seekTarget_.load(std::memory_order_relaxed));
}

size_t PlayerStream::render(float* out, size_t frames) noexcept {
  size_t made = 0;
  if (!paused_.load(std::memory_order_relaxed) && !ended_.load(std::memory_order_relaxed)) {
    const uint32_t generation = generation_.load(std::memory_order_acquire);
    if (generation != renderGeneration_) startGeneration(generation);
    made = resampleInto(out, frames, generation);
    const float gain = gain_.load(std::memory_order_relaxed);
    if (gain != 1.0f)
      for (size_t i = 0; i < 2 * made; ++i) out[i] *= gain;
  }
  std::fill(out + 2 * made, out + 2 * frames, 0.0f);
  return made;
}

size_t PlayerStream::resampleInto(float* out, size_t frames, uint32_t generation) noexcept {
  const double ratio = srcRatio_.load(std::memory_order_relaxed);
  // A new speed applies at once: libsamplerate would otherwise glide to it
  // over this pull, and the position would not know by how much.
  if (ratio != lastRatio_) {
    src_set_ratio(src_, ratio);
    lastRatio_ = ratio;
  }
  size_t made = 0;
  while (made < frames) {
    AudioBlock* block = ring_.front();
    if (!block) break;  // the decoder is behind: the rest is silence
    if (block->generation != generation) {  // decoded before a seek
      ring_.pop();
      blockOffset_ = 0;
      producer_.signal();
      continue;
    }
    SRC_DATA data{};
    data.data_in = block->samples + 2 * blockOffset_;
    data.input_frames = static_cast<long>(block->frames - blockOffset_);
    data.data_out = out + 2 * made;
    data.output_frames = static_cast<long>(frames - made);
    data.end_of_input = block->last ? 1 : 0;
    data.src_ratio = ratio;
    if (src_process(src_, &data) != 0) {  // cannot go on: end the stream here
      ended_.store(true, std::memory_order_release);
      producer_.signal();
      break;
    }
    blockOffset_ += static_cast<size_t>(data.input_frames_used);
    made += static_cast<size_t>(data.output_frames_gen);
    const int64_t consumed = block->startFrame + static_cast<int64_t>(blockOffset_);
    played_ = std::min(played_ + static_cast<double>(data.output_frames_gen) / ratio,
                       static_cast<double>(consumed));
    publishPosition(generation, static_cast<int64_t>(played_));
    if (blockOffset_ < block->frames) continue;
    if (!block->last) {
      ring_.pop();
      blockOffset_ = 0;
      producer_.signal();
    } else if (data.output_frames_gen == 0) {  // the resampler's tail is out too
      publishPosition(generation, consumed);
      ring_.pop();
      blockOffset_ = 0;
      ended_.store(true, std::memory_order_release);
      producer_.signal();
      break;
    }
  }
  return made;
}

}  // namespace ostrel
