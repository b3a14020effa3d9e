// Tag reading figures (bench/bench-tags.sh runs this):
//   compare <folder> <worker>  the worker path (one worker, and the default
//                              count) against a bare libavformat loop and
//                              against one ffprobe process per file
//   library <folder> <worker> [limit s]  scan + background pass over every file below
//                              <folder>: seconds until all tags are in, and
//                              host memory per entry above the empty store
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/tags/tag_pass.h"
#include "backend/util/process.h"

using namespace ostrel;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::vector<std::string> filesBelow(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

double bareLoop(const std::vector<std::string>& files) {
  auto t = Clock::now();
  for (const std::string& f : files) {
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, f.c_str(), nullptr, nullptr) < 0) continue;
    avformat_find_stream_info(ctx, nullptr);
    avformat_close_input(&ctx);
  }
  return secondsSince(t);
}

double workerPath(const std::vector<std::string>& files, const std::string& worker, unsigned count,
                  size_t& ok) {
  TagReadOptions o;
  o.workerProgram = worker;
  o.workers = count;
  ok = 0;
  auto t = Clock::now();
  readTagsWithWorkers(files, o, [&](TagReadResult&& r) { ok += r.ok; });
  return secondsSince(t);
}

double ffprobeEach(const std::vector<std::string>& files) {
  auto t = Clock::now();
  for (const std::string& f : files)
    runProcess({"ffprobe", "-v", "quiet", "-print_format", "json", "-show_format", "-show_streams", f});
  return secondsSince(t);
}

int compare(const std::string& folder, const std::string& worker) {
  av_log_set_level(AV_LOG_QUIET);
  // The worker reads at nice 10; the bare loop and ffprobe run at the same
  // priority, so a busy machine does not tilt the ratios.
  setpriority(PRIO_PROCESS, 0, 10);
  std::vector<std::string> files = filesBelow(folder);
  std::vector<std::string> sample(files.begin(), files.begin() + std::min<size_t>(files.size(), 100));
  size_t ok1 = 0, okN = 0;
  bareLoop(sample);  // warm the page cache and the libraries
  double bare = bareLoop(files);
  double one = workerPath(files, worker, 1, ok1);
  double many = workerPath(files, worker, TagReadOptions::defaultWorkerCount(), okN);
  double probe = ffprobeEach(sample) * double(files.size()) / double(sample.size());
  std::printf("files %zu (read %zu / %zu)\n", files.size(), ok1, okN);
  std::printf("bare libavformat loop     %8.3f s  %.3f ms/file\n", bare, 1000 * bare / files.size());
  std::printf("worker path, 1 worker     %8.3f s  %.3f ms/file  ratio to bare %.2fx (bar <= 1.3x)\n", one,
              1000 * one / files.size(), one / bare);
  std::printf("worker path, %u workers    %8.3f s  %.3f ms/file  ratio to bare %.2fx\n",
              TagReadOptions::defaultWorkerCount(), many, 1000 * many / files.size(), many / bare);
  std::printf("ffprobe per file (%zu sampled) %8.3f s  %.3f ms/file  worker path faster by %.0fx (bar >= 50x)\n",
              sample.size(), probe, 1000 * probe / files.size(), probe / many);
  bool pass = one / bare <= 1.3 && probe / many >= 50 && ok1 == files.size();
  return pass ? 0 : 1;
}

long residentBytes() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int library(const std::string& folder, const std::string& worker, double limitSeconds) {
  std::string store = std::filesystem::temp_directory_path() / ("tag-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(store);
  auto lib = Library::NewLibrary(store + "/library.json");
  FailedFiles failed(store + "/tag-failures.json");
  long empty = residentBytes();
  auto t = Clock::now();
  int64_t added = lib->ScanDirectoryFast(folder).first;
  double scan = secondsSince(t);
  TagPassOptions o;
  o.read.workerProgram = worker;
  size_t read = runTagPass(*lib, failed, unreadPaths(*lib, failed), o, {});
  double all = secondsSince(t);
  long after = residentBytes();
  std::filesystem::remove_all(store);
  double perEntry = double(after - empty) / double(std::max<int64_t>(added, 1));
  std::printf("library of %lld files: scan %.2f s, all tags in %.2f s after the scan started (%zu read)\n",
              (long long)added, scan, all, read);
  std::printf("host memory above the empty store: %.0f bytes/entry (bar < 1024)\n", perEntry);
  if (limitSeconds > 0)
    std::printf("all tags within %.0f s: %s\n", limitSeconds, all <= limitSeconds ? "yes" : "NO");
  return perEntry < 1024 && read == size_t(added) && (limitSeconds <= 0 || all <= limitSeconds) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "compare") return compare(argv[2], argv[3]);
  if (argc >= 4 && std::string(argv[1]) == "library")
    return library(argv[2], argv[3], argc > 4 ? std::atof(argv[4]) : 0);
  std::fprintf(stderr, "usage: %s compare|library <folder> <worker>\n", argv[0]);
  return 2;
}
