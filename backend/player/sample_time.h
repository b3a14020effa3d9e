#pragma once
// Conversions between sample counts (one sample = all channels at one
// instant) and seconds at a given sample rate, through whole nanoseconds:
//
//   n samples -> floor(n × 10^9 / rate) ns, then / 10^9
//   s seconds -> floor(floor(s × 10^9) × rate / 10^9) samples (toward zero)
//
// The rate must be above 0 (streams with a rate of 0 are refused when
// opened). Intermediate products use 128 bits, so hours of audio at any
// rate convert without overflow.

#include <cstdint>

namespace ostrel {

double samplesToSeconds(int64_t samples, int sampleRate);

// Seconds beyond what 64-bit nanoseconds hold saturate; NaN gives 0.
int64_t secondsToSamples(double seconds, int sampleRate);

}  // namespace ostrel
