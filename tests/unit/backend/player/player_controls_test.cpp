// Pause, seek, rate and volume, checked on the samples the output pulls.
#include "tests/unit/backend/player/player_support.h"

#include "backend/player/sample_time.h"

namespace ostrel {
namespace {

using testing::ManualOutputs;
using testing::peak;
using testing::playerFixture;

constexpr double kFrame44 = 1.0 / 44100;

class Controls : public ::testing::Test {
 protected:
  void play(const char* name) { ASSERT_EQ(audio.NativePlay(playerFixture(name)).error, ""); }
  double position() { return audio.NativeGetPosition().currentTime; }

  ManualOutputs outputs;
  NativeAudio audio{outputs.factory()};
};

TEST_F(Controls, PauseYieldsSilenceAndResumeContinuesFromTheSameSample) {
  play("tone44.wav");
  outputs.pullSound(10000);
  const double before = position();
  EXPECT_NEAR(before, 10000 * kFrame44, kFrame44);

  EXPECT_EQ(audio.NativePause(true), "");
  EXPECT_FALSE(audio.NativeGetPosition().playing);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(outputs.pull(1024), 0u);  // silence, checked by pull()
  EXPECT_EQ(position(), before);

  EXPECT_EQ(audio.NativePause(false), "");
  EXPECT_TRUE(audio.NativeGetPosition().playing);
  outputs.pullSound(4410);
  EXPECT_NEAR(position(), before + 0.1, kFrame44) << "no frame skipped or repeated";
}

TEST_F(Controls, SeekLandsOnTheFirstOrLastFrameOutsideTheStream) {
  play("tone44.wav");
  const PositionAnswer start = audio.NativeGetPosition();
  EXPECT_DOUBLE_EQ(start.duration, 3.0);
  ASSERT_EQ(audio.NativePause(true), "");
  struct Case {
    double seconds;
    double expected;
  };
  const Case cases[] = {{1.5, 1.5},
                        {1e9, samplesToSeconds(3 * 44100 - 1, 44100)},
                        {3.0, samplesToSeconds(3 * 44100 - 1, 44100)},
                        {-5, 0},
                        {0.25, 0.25}};
  for (const Case& c : cases) {
    EXPECT_EQ(audio.NativeSeek(c.seconds), "") << c.seconds;
    EXPECT_DOUBLE_EQ(position(), c.expected) << c.seconds;
  }
  // Playing on from the last seek: the sound starts at 0.25 s.
  ASSERT_EQ(audio.NativePause(false), "");
  outputs.pullSound(4410);
  EXPECT_NEAR(position(), 0.35, kFrame44);
}

TEST_F(Controls, PlayingFromTheLastFrameReachesTheEnd) {
  play("tone44.wav");
  ASSERT_EQ(audio.NativeSeek(1e9), "");
  outputs.pullToEnd(audio);
  EXPECT_DOUBLE_EQ(position(), 3.0);
  EXPECT_TRUE(audio.NativeIsPlaying()) << "an ended track stays current";
  EXPECT_TRUE(audio.NativeGetPosition().playing);
  EXPECT_EQ(outputs.pull(1024), 0u);
}

TEST_F(Controls, RateIsHeldToHalfAndDoubleSpeed) {
  play("tone44.wav");
  struct Case {
    double rate;
    double speed;
  };
  // 4 stored as 2, 0.3 as 0.5.
  const Case cases[] = {{4, 2}, {0.3, 0.5}, {1.5, 1.5}, {1, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(audio.NativeSetRate(c.rate), "");
    outputs.pullSound(2048);  // let the resampler settle on the ratio
    const double from = position();
    outputs.pullSound(8820);  // 0.2 s of output
    EXPECT_NEAR(position() - from, 0.2 * c.speed, 2 * kFrame44) << "rate " << c.rate;
  }
}

TEST_F(Controls, AFileAtAnotherRatePlaysAtItsOwnSpeed) {
  play("tone44.wav");  // opens the output at 44.1 kHz
  play("tone48.flac");
  outputs.pullSound(44100);  // one second of output
  EXPECT_NEAR(position(), 1.0, kFrame44);
  EXPECT_NEAR(peak(outputs.pullSound(4410)), 0.0625, 0.01);
}

TEST_F(Controls, VolumeFollowsTheCurveAndZeroSilencesWhileTimeGoesOn) {
  play("tone44.wav");
  struct Case {
    double volume;
    double amplitude;  // of ffmpeg's 1/8 sine
  };
  const Case cases[] = {{1, 0.125}, {0.8, 0.0625}, {0.6, 0.03125}, {0.2, 0.125 / 16}, {1.2, 0.25}};
  for (const Case& c : cases) {
    ASSERT_EQ(audio.NativeSetVolume(c.volume), "");
    EXPECT_NEAR(peak(outputs.pullSound(2048)), c.amplitude, c.amplitude * 0.01) << c.volume;
  }
  for (double silent : {0.0, -1.0}) {
    ASSERT_EQ(audio.NativeSetVolume(silent), "");
    const double from = position();
    EXPECT_EQ(peak(outputs.pullSound(4410)), 0.0f);
    EXPECT_NEAR(position() - from, 0.1, kFrame44) << "silent, not stopped";
  }
}

TEST_F(Controls, PositionReadsZerosWithoutAPlayer) {
  const PositionAnswer none = audio.NativeGetPosition();
  EXPECT_FALSE(none.hasPlayer);
  EXPECT_EQ(none.currentTime, 0);
  EXPECT_EQ(none.duration, 0);
  EXPECT_FALSE(none.playing);
}

}  // namespace
}  // namespace ostrel
