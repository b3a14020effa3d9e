// Opening files: every format plays, every refusal answers its text and
// leaves nothing playing, and the output is opened once.
#include <fstream>

#include "tests/unit/backend/player/player_support.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

using testing::ManualOutputs;
using testing::peak;
using testing::playerFixture;

// After any failed play the previous file is gone.
void expectNothingPlaying(NativeAudio& audio) {
  EXPECT_FALSE(audio.NativeIsPlaying());
  EXPECT_FALSE(audio.NativeGetPosition().hasPlayer);
  EXPECT_EQ(audio.NativePause(true), "nothing playing");
  EXPECT_EQ(audio.NativeSetVolume(1), "nothing playing");
  EXPECT_EQ(audio.NativeSetRate(1), "nothing playing");
  EXPECT_EQ(audio.NativeSeek(0), "nothing playing");
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A WAVE header that claims a sample rate of 0.
std::string wavWithRateZero() {
  std::string h = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&](uint16_t v) { h += static_cast<char>(v); h += static_cast<char>(v >> 8); };
  u32(36 + 8);
  h += "WAVEfmt ";
  u32(16);
  u16(1); u16(2); u32(0); u32(0); u16(4); u16(16);
  h += "data";
  u32(8);
  h += std::string(8, '\0');
  return h;
}

TEST(NativePlayOpen, RefusalsAnswerTheirTextAndStopThePreviousFile) {
  TempDir dir;
  const std::string rateZero = dir.write("rate0.wav", wavWithRateZero());
  struct Case {
    std::string path;
    std::string error;  // exact, or a prefix when it ends in ": "
  };
  const Case cases[] = {
      {dir / "missing.mp3", "cannot open file: No such file or directory"},
      {dir / "missing.m4a", "cannot open file: No such file or directory"},  // before the extension
      {playerFixture("song.m4a"), "unsupported format: .m4a"},
      {dir.write("LOUD.M4A", "x"), "unsupported format: .m4a"},
      {dir.write("noextension", "x"), "unsupported format: "},
      {playerFixture("notaudio.mp3"), "decode error: "},
      {playerFixture("opus.ogg"), "decode error: not an Ogg Vorbis stream"},
      {playerFixture("opus.opus"), "decode error: not an Ogg Vorbis stream"},
      {dir.write("wave.flac", fileBytes(playerFixture("tone44.wav"))), "decode error: not a FLAC stream"},
      {rateZero, "decode error: "},
  };
  ManualOutputs outputs;
  NativeAudio audio(outputs.factory());
  for (const Case& c : cases) {
    ASSERT_EQ(audio.NativePlay(playerFixture("tone44.wav")).error, "");
    ASSERT_TRUE(audio.NativeIsPlaying());
    const PlayAnswer answer = audio.NativePlay(c.path);
    if (c.error.ends_with(": ") && c.error != "unsupported format: ")
      EXPECT_TRUE(answer.error.starts_with(c.error) && answer.error.size() > c.error.size())
          << c.path << ": " << answer.error;
    else
      EXPECT_EQ(answer.error, c.error) << c.path;
    expectNothingPlaying(audio);
  }
}

TEST(NativePlayOpen, UnreadableFileAnswersTheSystemsText) {
  TempDir dir;
  const std::string path = dir.write("locked.wav", "x", 0000);
  EXPECT_EQ(asUnprivileged([&] {
              NativeAudio audio(nullOutputFactory());
              return audio.NativePlay(path).error == "cannot open file: Permission denied" ? 0 : 1;
            }),
            0);
}

TEST(NativePlayOpen, EveryFormatPlaysWithItsDuration) {
  struct Case {
    const char* name;
    double duration;
    double tolerance;  // MP3 and Vorbis lengths carry encoder padding
  };
  const Case cases[] = {{"tone44.wav", 3.0, 0}, {"tone48.flac", 3.0, 0}, {"tone.mp3", 2.0, 0.1},
                        {"tone.ogg", 2.0, 0.1}, {"mono22.wav", 1.0, 0}, {"quad.wav", 1.0, 0}};
  for (const Case& c : cases) {
    ManualOutputs outputs;
    NativeAudio audio(outputs.factory());
    const PlayAnswer answer = audio.NativePlay(playerFixture(c.name));
    ASSERT_EQ(answer.error, "") << c.name;
    EXPECT_NEAR(answer.duration, c.duration, c.tolerance + 1e-9) << c.name;
    // The sine comes out at 0.8's half amplitude: ffmpeg's 1/8 becomes 1/16
    // (lossy codecs and the resampler's ripple within a few percent).
    const std::vector<float> sound = outputs.pullSound(8192);
    ASSERT_EQ(sound.size(), 2u * 8192) << c.name;
    EXPECT_NEAR(peak(sound), 0.0625, 0.004) << c.name;
    bool channelsEqual = true;
    for (size_t i = 0; i + 1 < sound.size(); i += 2) channelsEqual &= sound[i] == sound[i + 1];
    EXPECT_TRUE(channelsEqual) << c.name << ": mono and extra channels map onto both sides";
  }
}

TEST(NativePlayOpen, OutputOpensOnceAtTheFirstFilesRateWithHalfASecondBuffer) {
  ManualOutputs outputs;
  NativeAudio audio(outputs.factory());
  ASSERT_EQ(audio.NativePlay(playerFixture("song.m4a")).error, "unsupported format: .m4a");
  EXPECT_EQ(outputs.opens, 0);
  ASSERT_EQ(audio.NativePlay(playerFixture("mono22.wav")).error, "");
  ASSERT_EQ(audio.NativePlay(playerFixture("tone48.flac")).error, "");
  ASSERT_EQ(audio.NativePlay(playerFixture("tone44.wav")).error, "");
  EXPECT_EQ(outputs.opens, 1);
  EXPECT_EQ(outputs.request.sampleRate, 22050);
  EXPECT_EQ(outputs.request.bufferFrames, 11025u);
}

TEST(NativePlayOpen, AnOutputThatCannotOpenIsASpeakerErrorAndIsTriedAgain) {
  int attempts = 0;
  NativeAudio audio([&](const AudioOutputRequest&, AudioSource&) {
    ++attempts;
    return OpenedOutput{nullptr, "no device"};
  });
  EXPECT_EQ(audio.NativePlay(playerFixture("tone44.wav")).error, "speaker init error: no device");
  expectNothingPlaying(audio);
  EXPECT_EQ(audio.NativePlay(playerFixture("tone44.wav")).error, "speaker init error: no device");
  EXPECT_EQ(attempts, 2);
}

TEST(NativePlayOpen, StopClosesTheFileAndLeavesNothing) {
  ManualOutputs outputs;
  NativeAudio audio(outputs.factory());
  audio.NativeStop();  // nothing to stop: nothing happens
  ASSERT_EQ(audio.NativePlay(playerFixture("tone44.wav")).error, "");
  outputs.pullSound(4096);
  audio.NativeStop();
  expectNothingPlaying(audio);
  EXPECT_EQ(outputs.pull(1024), 0u) << "the output plays nothing after a stop";
  // The descriptor is gone: no open file of the process points at the fixture.
  const std::string target = playerFixture("tone44.wav");
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    EXPECT_NE(std::filesystem::read_symlink(fd.path(), ec).string(), target);
  }
}

}  // namespace
}  // namespace ostrel
