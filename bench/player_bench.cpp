// The in-process player's cost, against a bare decode + resample loop.
//
//   player_bench pipeline FILE PRIMER   decode + resample FILE through NativeAudio
//                                       with the null output pulling as fast as it
//                                       can; the output opened at PRIMER's rate
//   player_bench bare FILE RATE         sf_readf_float + src_process (the same
//                                       converter) to RATE in one loop
//   player_bench realtime FILE PRIMER S play FILE in real time for S seconds
//
// Each prints "wall_ms=… cpu_ms=…" (realtime: "cpu_percent=…", of one core).

#include <samplerate.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/player/native_player.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double sinceMs(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Opens the output at the primer's rate, as the first file played does.
bool openOutputAt(ostrel::NativeAudio& audio, const char* primer) {
  if (std::string e = audio.NativePlay(primer).error; !e.empty()) {
    std::fprintf(stderr, "%s: %s\n", primer, e.c_str());
    return false;
  }
  audio.NativeStop();
  return true;
}

int pipeline(const char* file, const char* primer) {
  ostrel::NativeAudio audio(ostrel::nullOutputFactory(ostrel::NullPace::AsFastAsPossible));
  if (!openOutputAt(audio, primer)) return 1;
  std::mutex mu;
  std::condition_variable cv;
  bool ended = false;
  audio.setProgressHook([&](double p, double d) {
    if (p != 0 || d != 0) return;
    std::lock_guard lock(mu);
    ended = true;
    cv.notify_all();
  });
  const double cpu0 = cpuMs();
  const auto start = Clock::now();
  if (std::string e = audio.NativePlay(file).error; !e.empty()) {
    std::fprintf(stderr, "%s: %s\n", file, e.c_str());
    return 1;
  }
  std::unique_lock lock(mu);
  cv.wait(lock, [&] { return ended; });
  // The end is reported 100 ms after the last sample.
  std::printf("wall_ms=%.1f cpu_ms=%.1f\n", sinceMs(start) - 100, cpuMs() - cpu0);
  return 0;
}

int bare(const char* file, int outputRate) {
  const double cpu0 = cpuMs();
  const auto start = Clock::now();
  SF_INFO info{};
  SNDFILE* sf = sf_open(file, SFM_READ, &info);
  if (!sf || info.channels != 2) return 1;
  int error = 0;
  SRC_STATE* src = src_new(SRC_SINC_FASTEST, 2, &error);
  const double ratio = static_cast<double>(outputRate) / info.samplerate;
  std::vector<float> in(2 * 2048), out(2 * 4096);
  long made = 0;
  for (bool end = false; !end;) {
    const sf_count_t n = sf_readf_float(sf, in.data(), 2048);
    end = n == 0;
    SRC_DATA data{in.data(), out.data(), static_cast<long>(n), 4096, 0, 0, end ? 1 : 0, ratio};
    for (;;) {
      src_process(src, &data);
      made += data.output_frames_gen;
      data.data_in += 2 * data.input_frames_used;
      data.input_frames -= data.input_frames_used;
      if (end ? data.output_frames_gen == 0 : data.input_frames == 0) break;
    }
  }
  src_delete(src);
  sf_close(sf);
  std::printf("wall_ms=%.1f cpu_ms=%.1f frames=%ld\n", sinceMs(start), cpuMs() - cpu0, made);
  return 0;
}

int realtime(const char* file, const char* primer, double seconds) {
  ostrel::NativeAudio audio(ostrel::nullOutputFactory(ostrel::NullPace::RealTime));
  if (!openOutputAt(audio, primer)) return 1;
  if (std::string e = audio.NativePlay(file).error; !e.empty()) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the first fill
  const double cpu0 = cpuMs();
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  std::printf("cpu_percent=%.3f\n", 100 * (cpuMs() - cpu0) / sinceMs(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "pipeline" && argc == 4) return pipeline(argv[2], argv[3]);
  if (mode == "bare" && argc == 4) return bare(argv[2], std::atoi(argv[3]));
  if (mode == "realtime" && argc == 5) return realtime(argv[2], argv[3], std::atof(argv[4]));
  std::fprintf(stderr, "usage: player_bench pipeline FILE PRIMER | bare FILE RATE | realtime FILE PRIMER S\n");
  return 2;
}
