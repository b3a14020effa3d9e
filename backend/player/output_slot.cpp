#include "backend/player/output_slot.h"

#include <algorithm>

namespace ostrel {

size_t OutputSlot::render(float* out, size_t frames) noexcept {
  std::unique_lock lock(mu_, std::try_to_lock);
  if (lock.owns_lock() && stream_) return stream_->render(out, frames);
  std::fill(out, out + 2 * frames, 0.0f);
  return 0;
}

}  // namespace ostrel
