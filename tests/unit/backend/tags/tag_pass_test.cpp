// The background tag pass with real worker processes: results reach the
// library, a crashing or hanging file costs only itself, failures are kept
// until the file changes, and a pass cut short keeps what it read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

#include "backend/tags/tag_pass.h"
#include "tests/fixtures/fixtures.h"
#include "tests/unit/support/temp_dir.h"

using namespace ostrel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* kSongs[] = {"tagged_v23.mp3", "tagged_v24.mp3", "song.flac", "song.ogg", "song.m4a", "clip.mp4"};

TagPassOptions options(std::chrono::milliseconds limit = 10s) {
  TagPassOptions o;
  o.read.workerProgram = std::string(OSTREL_BUILD_DIR) + "/app/ostrel-tag-worker";
  o.read.workers = 2;
  o.read.timeLimit = limit;
  o.batchInterval = 0ms;
  return o;
}

// A scanned library over copies of the fixture songs (plus `extra` files).
struct Scanned {
  TempDir dir;
  std::unique_ptr<Library> library;
  std::unique_ptr<FailedFiles> failed;
  explicit Scanned(const std::vector<std::string>& extra = {}) {
    fs::create_directories(dir / "music");
    for (const char* name : kSongs) fs::copy_file(ostrel::testing::mediaFixtures() + "/" + name, dir / ("music/" + std::string(name)));
    for (const auto& name : extra) fs::copy_file(ostrel::testing::mediaFixtures() + "/song.ogg", dir / ("music/" + name));
    library = Library::NewLibrary(dir / "library.json");
    library->ScanDirectoryFast(dir / "music");
    failed = std::make_unique<FailedFiles>(dir / "tag-failures.json");
  }
  MediaFile entry(const std::string& name) {
    std::shared_lock lk(library->mu);
    return library->Media[library->indexByPath.at(dir / ("music/" + name))].unpack();
  }
};

struct ScopedEnv {
  const char* name;
  ScopedEnv(const char* n, const std::string& v) : name(n) { setenv(n, v.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name); }
};

}  // namespace

TEST(TagPass, ScannedEntriesGetTheirTags) {
  Scanned s;
  ASSERT_EQ(unreadPaths(*s.library, *s.failed).size(), std::size(kSongs));
  std::vector<MediaFile> changed;
  size_t lastDone = 0, lastTotal = 0;
  TagPassHooks hooks;
  hooks.changed = [&](const std::vector<MediaFile>& batch) { changed.insert(changed.end(), batch.begin(), batch.end()); };
  hooks.progress = [&](size_t done, size_t total) { lastDone = done, lastTotal = total; };
  auto paths = unreadPaths(*s.library, *s.failed);
  EXPECT_EQ(runTagPass(*s.library, *s.failed, paths, options(), hooks), std::size(kSongs));
  EXPECT_EQ(changed.size(), std::size(kSongs));
  EXPECT_EQ(lastDone, std::size(kSongs));
  EXPECT_EQ(lastTotal, std::size(kSongs));
  MediaFile v23 = s.entry("tagged_v23.mp3");
  EXPECT_EQ(v23.Artist, "The Testers");
  EXPECT_EQ(v23.Album, "Generated Sounds");
  EXPECT_EQ(v23.Genre, "Ambient");
  EXPECT_EQ(v23.Codec, "mp3");
  EXPECT_EQ(v23.DurationStr, "00:01");
  MediaFile clip = s.entry("clip.mp4");
  EXPECT_EQ(clip.MediaType, "video");
  EXPECT_EQ(clip.Width, 320);
  // Without an album tag the scan's placeholder stays, as after a first play.
  EXPECT_EQ(clip.Album, "Unknown Album");
  EXPECT_TRUE(unreadPaths(*s.library, *s.failed).empty());
}

TEST(TagPass, ACrashingFileIsMarkedAndTheRestAreRead) {
  Scanned s({"boom_CRASHME.ogg"});
  ScopedEnv hook("OSTREL_TAG_WORKER_ABORT_MARK", "CRASHME");
  auto paths = unreadPaths(*s.library, *s.failed);
  EXPECT_EQ(runTagPass(*s.library, *s.failed, paths, options(), {}), std::size(kSongs));
  EXPECT_EQ(s.entry("boom_CRASHME.ogg").Codec, "");
  EXPECT_EQ(s.entry("song.ogg").Codec, "vorbis");
  EXPECT_EQ(s.entry("tagged_v24.mp3").Codec, "mp3");
  // Not tried again on the next start, until the file changes.
  FailedFiles reloaded(s.dir / "tag-failures.json");
  EXPECT_TRUE(unreadPaths(*s.library, reloaded).empty());
  std::string bad = s.dir / "music/boom_CRASHME.ogg";
  fs::resize_file(bad, fs::file_size(bad) - 1);
  EXPECT_EQ(unreadPaths(*s.library, reloaded), std::vector<std::string>{bad});
}

TEST(TagPass, AFileThatBecameAFifoIsRefusedAtOnce) {
  Scanned s;
  // Opening a FIFO with no writer blocks for ever; an entry whose file was
  // replaced by one is refused before it is opened, long before the limit.
  std::string fifo = s.dir / "music/stuck.mp3";
  std::ofstream(fifo) << "x";
  s.library->ScanDirectoryFast(s.dir / "music");
  ASSERT_EQ(unlink(fifo.c_str()), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  auto paths = unreadPaths(*s.library, *s.failed);
  ASSERT_EQ(paths.size(), std::size(kSongs) + 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runTagPass(*s.library, *s.failed, paths, options(10s), {}), std::size(kSongs));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
  EXPECT_EQ(s.entry("song.flac").Codec, "flac");
  EXPECT_TRUE(s.failed->failedUnchanged(fifo));
}

TEST(TagPass, QuittingHalfwayKeepsWhatWasRead) {
  Scanned s;
  std::atomic<bool> quit{false};
  TagPassOptions o = options();
  o.read.workers = 1;
  TagPassHooks hooks;
  hooks.progress = [&](size_t done, size_t) {
    if (done >= 2) quit = true;
  };
  auto paths = unreadPaths(*s.library, *s.failed);
  size_t read = runTagPass(*s.library, *s.failed, paths, o, hooks, &quit);
  EXPECT_GE(read, 2u);
  EXPECT_LT(read, std::size(kSongs));
  ASSERT_EQ(s.library->Save(), "");  // what shutdown does

  auto again = Library::NewLibrary(s.dir / "library.json");
  size_t kept = 0;
  for (const PackedMedia& m : again->Media) kept += !m.view().Codec.empty();
  EXPECT_EQ(kept, read);
  // The next start reads only the rest.
  auto rest = unreadPaths(*again, *s.failed);
  EXPECT_EQ(rest.size(), std::size(kSongs) - read);
  EXPECT_EQ(runTagPass(*again, *s.failed, rest, options(), {}), rest.size());
}

TEST(TagPass, RunnerReadsEntriesAddedDuringAPass) {
  Scanned s;
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::pair<size_t, size_t>> progress;
  TagPassHooks hooks;
  hooks.progress = [&](size_t d, size_t t) {
    std::lock_guard lk(mu);
    progress.emplace_back(d, t);
    cv.notify_all();
  };
  std::vector<std::thread> threads;
  TagPassRunner runner(*s.library, *s.failed, options(), hooks,
                       [&](std::function<void()> work) { threads.emplace_back(std::move(work)); });
  runner.request();
  fs::copy_file(ostrel::testing::mediaFixtures() + "/song.wav", s.dir / "music/late.wav");
  s.library->ScanDirectoryFast(s.dir / "music");
  runner.request();
  for (int i = 0; i < 200 && runner.running(); ++i) std::this_thread::sleep_for(50ms);
  for (auto& t : threads) t.join();
  EXPECT_EQ(s.entry("late.wav").Codec, "pcm_s16le");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().first, progress.back().second);  // the line ends by itself
}
