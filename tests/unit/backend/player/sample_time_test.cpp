#include "backend/player/sample_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace ostrel {
namespace {

TEST(SampleTime, SamplesToSecondsGoesThroughWholeNanoseconds) {
  struct Case {
    int64_t samples;
    int rate;
    double seconds;
  };
  const Case cases[] = {
      {0, 44100, 0.0},
      {44100, 44100, 1.0},
      {22050, 44100, 0.5},
      {1, 44100, 0.000022675},          // 22675.73… ns, floored
      {1, 3, 0.333333333},              // 333333333.3 ns, floored
      {48000LL * 3600 * 100, 48000, 360000.0},  // 100 hours: no overflow
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(samplesToSeconds(c.samples, c.rate), c.seconds) << c.samples << " @ " << c.rate;
}

TEST(SampleTime, SecondsToSamplesTruncates) {
  struct Case {
    double seconds;
    int rate;
    int64_t samples;
  };
  const Case cases[] = {
      {0.0, 44100, 0},
      {1.0, 44100, 44100},
      {1.5, 48000, 72000},
      {0.0000227, 44100, 1},   // 22700 ns × 44100 / 10^9 = 1.001…
      {0.0000226, 44100, 0},   // 0.99… truncates to 0
      {-1.0, 44100, -44100},   // callers hold negatives to 0
      {360000.0, 48000, 48000LL * 3600 * 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(secondsToSamples(c.seconds, c.rate), c.samples) << c.seconds << " @ " << c.rate;
}

TEST(SampleTime, OutOfRangeSecondsSaturateInsteadOfOverflowing) {
  EXPECT_GT(secondsToSamples(1e300, 44100), int64_t{1} << 40);
  EXPECT_LT(secondsToSamples(-1e300, 44100), -(int64_t{1} << 40));
  EXPECT_GT(secondsToSamples(std::numeric_limits<double>::infinity(), 44100), 0);
  EXPECT_EQ(secondsToSamples(std::numeric_limits<double>::quiet_NaN(), 44100), 0);
}

}  // namespace
}  // namespace ostrel
