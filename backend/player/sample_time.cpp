#include "backend/player/sample_time.h"

#include <cmath>
#include <limits>

namespace ostrel {
namespace {
constexpr int64_t kNanosPerSecond = 1'000'000'000;
}

double samplesToSeconds(int64_t samples, int sampleRate) {
  const __int128 nanos = static_cast<__int128>(samples) * kNanosPerSecond / sampleRate;
  return static_cast<double>(static_cast<int64_t>(nanos)) / kNanosPerSecond;
}

int64_t secondsToSamples(double seconds, int sampleRate) {
  if (std::isnan(seconds)) return 0;
  const double nanosD = seconds * kNanosPerSecond;
  constexpr double kLimit = 9.2e18;  // inside int64_t
  const int64_t nanos = nanosD >= kLimit    ? static_cast<int64_t>(kLimit)
                        : nanosD <= -kLimit ? -static_cast<int64_t>(kLimit)
                                            : static_cast<int64_t>(nanosD);
  return static_cast<int64_t>(static_cast<__int128>(nanos) * sampleRate / kNanosPerSecond);
}

}  // namespace ostrel
