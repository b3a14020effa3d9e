#pragma once
// A fixed ring of decoded blocks between one producer (the decode thread)
// and one consumer (the output's thread), lock-free and allocation-free
// after construction. The producer fills the slot it is given and publishes
// it; the consumer reads the front block and pops it when done.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ostrel {

struct AudioBlock {
  static constexpr size_t kFrames = 2048;
  uint32_t generation = 0;  // the seek generation the frames were decoded for
  int64_t startFrame = 0;   // file position of the first frame
  size_t frames = 0;        // frames held (0 in an end marker)
  bool last = false;        // the stream ends after these frames
  float samples[2 * kFrames];  // interleaved stereo
};

template <size_t Capacity>
class BlockRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  // Producer: the slot to fill next, or null while the ring is full.
  AudioBlock* writeSlot() {
    const size_t w = write_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) == Capacity) return nullptr;
    return &blocks_[w % Capacity];
  }
  // Producer: hands the filled slot to the consumer.
  void publish() { write_.fetch_add(1, std::memory_order_release); }

  // Consumer: the oldest published block, or null while the ring is empty.
  AudioBlock* front() {
    const size_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return nullptr;
    return &blocks_[r % Capacity];
  }
  // Consumer: gives the front block back to the producer.
  void pop() { read_.fetch_add(1, std::memory_order_release); }

 private:
  std::array<AudioBlock, Capacity> blocks_;
  alignas(64) std::atomic<size_t> write_{0};
  alignas(64) std::atomic<size_t> read_{0};
};

}  // namespace ostrel
