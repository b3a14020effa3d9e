#pragma once
// Shared by the player tests: the generated audio files, an output whose
// pulls the test makes itself (so sound and positions can be checked
// sample by sample), and a log of progress reports.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/player/native_player.h"

namespace ostrel::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// <build>/fixtures/player, made once by generate_fixtures.sh.
inline std::string playerFixture(const std::string& name) {
  static const std::string folder = [] {
    std::string dir = std::string(OSTREL_BUILD_DIR) + "/fixtures/player";
    std::string cmd = "'" + std::string(OSTREL_SOURCE_DIR) +
                      "/tests/unit/backend/player/generate_fixtures.sh' '" + dir + "'";
    return std::system(cmd.c_str()) == 0 ? dir : std::string();
  }();
  EXPECT_FALSE(folder.empty()) << "fixture generation failed";
  return folder + "/" + name;
}

// The audio output, pulled by the test instead of a clock.
struct ManualOutputs {
  AudioSource* source = nullptr;
  AudioOutputRequest request;
  int opens = 0;

  AudioOutputFactory factory() {
    return [this](const AudioOutputRequest& r, AudioSource& s) {
      ++opens;
      request = r;
      source = &s;
      return OpenedOutput{std::make_unique<AudioOutput>(), ""};
    };
  }

  // One pull of `frames`; returns the frames that carried sound.
  size_t pull(size_t frames, std::vector<float>* samples = nullptr) {
    std::vector<float> buffer(2 * frames, 1.0f);
    const size_t made = source->render(buffer.data(), frames);
    for (size_t i = 2 * made; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0.0f) << "not silence";
    if (samples) samples->insert(samples->end(), buffer.begin(), buffer.begin() + 2 * made);
    return made;
  }

  // Pulls until `frames` frames of sound have come out, waiting for the
  // decoder when it is behind; stops early at the end of the stream.
  std::vector<float> pullSound(size_t frames) {
    std::vector<float> samples;
    auto giveUp = Clock::now() + 10s;
    size_t idle = 0;
    while (samples.size() < 2 * frames && Clock::now() < giveUp) {
      const size_t want = std::min<size_t>(512, frames - samples.size() / 2);
      if (pull(want, &samples) == 0) {
        if (++idle > 200) break;  // 200 ms without sound: the end
        std::this_thread::sleep_for(1ms);
      } else {
        idle = 0;
      }
    }
    return samples;
  }

  // Pulls until `audio`'s position reaches its length, then twice more so
  // the resampler's tail is out and the stream has ended. Returns when it
  // ended (within a pull).
  Clock::time_point pullToEnd(NativeAudio& audio) {
    auto giveUp = Clock::now() + 10s;
    while (Clock::now() < giveUp) {
      const PositionAnswer at = audio.NativeGetPosition();
      if (at.currentTime >= at.duration) break;
      if (pull(512) == 0) std::this_thread::sleep_for(1ms);
    }
    pull(512);
    pull(512);
    return Clock::now();
  }
};

inline float peak(const std::vector<float>& samples) {
  float p = 0;
  for (float s : samples) p = std::max(p, std::fabs(s));
  return p;
}

struct Report {
  Clock::time_point at;
  double position;
  double length;
};

// Collects every progress report with its arrival time.
class ProgressLog {
 public:
  NativeAudio::ProgressHook hook() {
    return [this](double p, double d) {
      std::lock_guard lock(mu_);
      reports_.push_back({Clock::now(), p, d});
      cv_.notify_all();
    };
  }
  std::vector<Report> reports() {
    std::lock_guard lock(mu_);
    return reports_;
  }
  // Waits until `pred` holds for the reports so far; false after `timeout`.
  bool waitFor(const std::function<bool(const std::vector<Report>&)>& pred,
               std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return pred(reports_); });
  }
  bool waitForEnd(std::chrono::milliseconds timeout = 10s) {
    return waitFor([](const std::vector<Report>& r) { return countEnds(r) > 0; }, timeout);
  }
  static size_t countEnds(const std::vector<Report>& reports) {
    size_t n = 0;
    for (const Report& r : reports) n += r.position == 0 && r.length == 0;
    return n;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Report> reports_;
};

}  // namespace ostrel::testing
