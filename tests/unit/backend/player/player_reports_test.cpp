// The progress reporter: a report every 250 ms while playing, exactly one
// (0, 0) about 100 ms after a natural end, none after a stop or a new play.
#include "tests/unit/backend/player/player_support.h"

namespace ostrel {
namespace {

using testing::Clock;
using testing::ManualOutputs;
using testing::ProgressLog;
using testing::Report;
using testing::playerFixture;
using namespace std::chrono_literals;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A player whose reports go to `log`; its output pulls in real time.
class Progress : public ::testing::Test {
 protected:
  explicit Progress(AudioOutputFactory outputs = nullOutputFactory()) : audio(std::move(outputs)) {
    audio.setProgressHook(log.hook());
  }
  void play(const char* name) { ASSERT_EQ(audio.NativePlay(playerFixture(name)).error, ""); }
  bool waitForReports(size_t count) {
    return log.waitFor([count](const auto& r) { return r.size() >= count; });
  }

  ProgressLog log;
  NativeAudio audio;
};

// The same with the output's pulls made by the test (the outputs are a
// base so that they exist before the player).
struct WithManualOutputs {
  ManualOutputs outputs;
};
class ManualProgress : protected WithManualOutputs, public Progress {
 protected:
  ManualProgress() : Progress(outputs.factory()) {}
};

TEST_F(Progress, ReportsEveryQuarterSecondThenOneEndAfterANaturalEnd) {
  const std::string file = playerFixture("short.wav");  // generated on first use: before the clock
  const auto start = Clock::now();
  ASSERT_EQ(audio.NativePlay(file).error, "");
  ASSERT_TRUE(log.waitForEnd());
  std::this_thread::sleep_for(400ms);  // room for a second end report that must not come

  const std::vector<Report> reports = log.reports();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(ProgressLog::countEnds(reports), 1u);
  const Report& end = reports.back();
  EXPECT_TRUE(end.position == 0 && end.length == 0);
  // The output pulls in real time, so the 0.6 s end comes no sooner, and
  // the (0, 0) 100 ms after it.
  EXPECT_GE(ms(end.at - start), 670);  // the last 20 ms period is pulled at its start
  double previous = -1;
  for (size_t i = 0; i + 1 < reports.size(); ++i) {
    EXPECT_DOUBLE_EQ(reports[i].length, 0.6);
    EXPECT_GT(reports[i].position, previous);
    previous = reports[i].position;
    // The ticker keeps its 250 ms phase and never fires early; a busy
    // machine may wake it late.
    EXPECT_GE(ms(reports[i].at - start), 250.0 * (i + 1)) << "report " << i;
    EXPECT_LT(ms(reports[i].at - start), 250.0 * (i + 1) + 1500) << "report " << i;
  }
  EXPECT_TRUE(audio.NativeIsPlaying()) << "a track that ended stays current until stopped";
}

TEST_F(ManualProgress, TheEndReportFollowsTheLastPulledSampleBy100ms) {
  play("short.wav");
  const auto ended = outputs.pullToEnd(audio);
  ASSERT_TRUE(log.waitForEnd());
  std::this_thread::sleep_for(300ms);
  const std::vector<Report> reports = log.reports();
  EXPECT_EQ(ProgressLog::countEnds(reports), 1u);
  EXPECT_GE(ms(reports.back().at - ended), 95);
}

TEST_F(Progress, AStopEndsTheReportsWithoutAnEnd) {
  play("tone44.wav");
  ASSERT_TRUE(waitForReports(1));
  audio.NativeStop();
  const size_t atStop = log.reports().size();
  std::this_thread::sleep_for(700ms);
  const std::vector<Report> reports = log.reports();
  EXPECT_EQ(ProgressLog::countEnds(reports), 0u);
  EXPECT_LE(reports.size(), atStop + 0) << "no tick after the stop";
}

TEST_F(ManualProgress, AStopRightAfterTheEndCancelsTheEndReport) {
  play("short.wav");
  outputs.pullToEnd(audio);
  audio.NativeStop();  // well inside the 100 ms
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(ProgressLog::countEnds(log.reports()), 0u);
}

TEST_F(Progress, ANewPlayEndsTheFirstFilesReporterWithoutAReport) {
  play("tone44.wav");
  ASSERT_TRUE(waitForReports(1));
  play("mono22.wav");
  ASSERT_TRUE(log.waitFor([](const auto& r) { return r.size() >= 3 && r.back().length == 1.0; }));
  audio.NativeStop();
  std::this_thread::sleep_for(300ms);

  const std::vector<Report> reports = log.reports();
  EXPECT_EQ(ProgressLog::countEnds(reports), 0u);
  bool second_started = false;
  for (const Report& r : reports) {
    if (r.length == 1.0) second_started = true;
    else EXPECT_FALSE(second_started) << "a report of the first file after the second started";
    EXPECT_TRUE(r.length == 3.0 || r.length == 1.0);
  }
}

TEST_F(Progress, NoReportsWhilePausedAndNoneWithoutAHook) {
  audio.setProgressHook(nullptr);
  play("tone44.wav");
  std::this_thread::sleep_for(300ms);  // no hook: nothing to call, nothing breaks
  audio.setProgressHook(log.hook());
  ASSERT_EQ(audio.NativePause(true), "");
  std::this_thread::sleep_for(600ms);
  EXPECT_TRUE(log.reports().empty());
  ASSERT_EQ(audio.NativePause(false), "");
  EXPECT_TRUE(waitForReports(1));
}

TEST_F(Progress, A48kFileAfterA44kOnePlaysAtWallClockSpeed) {
  audio.setProgressHook(nullptr);
  play("tone44.wav");  // opens the output at 44.1 kHz
  audio.setProgressHook(log.hook());
  const auto start = Clock::now();
  play("tone48.flac");
  ASSERT_TRUE(waitForReports(5));
  audio.NativeStop();
  for (const Report& r : log.reports()) {
    const double elapsed = ms(r.at - start) / 1000;
    // Loose: a loaded machine may hold the output's thread back a little.
    EXPECT_NEAR(r.position, elapsed, 0.3) << "at " << elapsed << " s";
  }
}

}  // namespace
}  // namespace ostrel
