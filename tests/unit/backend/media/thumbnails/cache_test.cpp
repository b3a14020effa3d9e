// ThumbnailCache and ExtractThumbnail: announcing, the source order with
// and without a frame grabber, one extraction per file at a time, waiters,
// stopping, and work the executor drops.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "backend/media/image_decode.h"
#include "tests/unit/backend/media/thumbnails/thumbs_env.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;
using Pair = std::pair<std::string, std::string>;

// Records every announcement.
struct ReadyLog {
  std::mutex mu;
  std::vector<Pair> calls;
  std::vector<std::thread::id> threads;
  ThumbnailReadyHook hook() {
    return [this](const std::string& m, const std::string& t) {
      std::lock_guard lock(mu);
      calls.emplace_back(m, t);
      threads.push_back(std::this_thread::get_id());
    };
  }
  size_t count() {
    std::lock_guard lock(mu);
    return calls.size();
  }
};

// A shell hook that writes a copy of `picture` and counts its calls.
struct FakeShell {
  std::atomic<int> calls{0};
  std::string picture;
  std::chrono::milliseconds delay{0};
  std::vector<std::string> finalPaths;  // must not exist while we write
  std::atomic<int> sawFinal{0};
  ShellThumbnailHook hook() {
    return [this](const std::string&, const std::string& out) -> std::string {
      ++calls;
      for (const std::string& f : finalPaths)
        if (out == f || std::filesystem::exists(f)) ++sawFinal;
      std::this_thread::sleep_for(delay);
      writeFile(out, picture);
      return {};
    };
  }
};

class Cache : public ThumbsTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    cover_ = makePicture(dir_->file("cover.jpg"), 400, 300);
    makeAudio(dir_->file("covered.mp3"), cover_, {"-c:a", "libmp3lame", "-id3v2_version", "3"});
    makeAudio(dir_->file("bare.mp3"), "", {"-c:a", "libmp3lame"});
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=10:duration=2", "-pix_fmt",
            "yuv420p", dir_->file("clip.mp4")});
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=10:duration=0.5", "-pix_fmt",
            "yuv420p", dir_->file("short.mp4")});
  }
  static void TearDownTestSuite() { delete dir_; }

  // A copy of a prepared file under this test's own folder (fresh name, so
  // the in-memory map of earlier tests does not answer for it).
  std::string copy(const std::string& from, const std::string& to) {
    writeFile(media(to), readFile(dir_->file(from)));
    return media(to);
  }
  // An "ffmpeg" that logs its arguments and writes the prepared cover to
  // its last argument (or hangs).
  std::string fakeFFmpeg(const std::string& folder, bool hang = false) {
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/ffmpeg";
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder + "/args'\n" +
                          (hang ? "exec sleep 60\n" : "") +
                          "for last; do :; done\ncat '" + cover_ + "' > \"$last\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }
  static void noFFmpegAnywhere() { setFFmpegSearch({"", "", {}}); }
  static void onlyRealFFmpegOnPath() { setFFmpegSearch({"", "/usr/bin:/bin", {}}); }

  static TempDir* dir_;
  static std::string cover_;
};
TempDir* Cache::dir_ = nullptr;
std::string Cache::cover_;

int jpegWidth(const std::string& path) {
  const std::string bytes = readFile(path);
  DecodedImage img;
  return decodeJpeg(view(bytes), img) == "" ? img.width : -1;
}

TEST_F(Cache, ThumbnailOnDiskIsAnnouncedBeforeReturning) {
  ReadyLog log;
  ready = log.hook();
  const std::string m = copy("bare.mp3", "a.mp3");
  const std::string t = cache().diskPath(m);
  writeFile(t, "\xff\xd8 already there");
  EXPECT_EQ(cache().getOrCreate(m), t);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.calls[0], Pair(m, t));
  EXPECT_EQ(log.threads[0], std::this_thread::get_id());
  // The map answers the next request without a second look at the disk.
  std::filesystem::remove(t);
  EXPECT_EQ(cache().getOrCreate(m), t);
}

TEST_F(Cache, MissingThumbnailIsMadeInTheBackgroundAndAnnouncedOnce) {
  ReadyLog log;
  ready = log.hook();
  const std::string m = copy("covered.mp3", "b.mp3");
  const std::string t = cache().getOrCreate(m);
  EXPECT_EQ(t, cache().diskPath(m));
  cache().waitForTasks();
  EXPECT_EQ(jpegWidth(t), 320);  // the 400 x 300 cover
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.calls[0], Pair(m, t));
  EXPECT_EQ(thumbFiles(), std::vector<std::string>{std::filesystem::path(t).filename().string()});
}

TEST_F(Cache, AudioWithoutArtAndNoShellHookEndsWithNothing) {
  ReadyLog log;
  ready = log.hook();
  const std::string m = copy("bare.mp3", "c.mp3");
  const std::string t = cache().getOrCreate(m);
  cache().waitForTasks();
  EXPECT_FALSE(std::filesystem::exists(t));
  EXPECT_EQ(log.count(), 0u);
  EXPECT_TRUE(thumbFiles().empty());  // no temporary file left behind
  // Failures are not remembered: with a shell hook the next request works.
  FakeShell fake;
  fake.picture = readFile(cover_);
  shell = fake.hook();
  EXPECT_EQ(cache().getOrCreate(m), t);
  cache().waitForTasks();
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(log.count(), 1u);
}

TEST_F(Cache, FindFFmpegOrder) {
  const std::string beside = files_.file("prog"), onPath = files_.file("bin"),
                    fixed = files_.file("opt");
  fakeFFmpeg(beside + "/ffmpeg/bin");
  fakeFFmpeg(onPath);
  fakeFFmpeg(fixed);
  const struct { FFmpegSearch search; std::string want; } cases[] = {
      {{beside, onPath, {fixed + "/ffmpeg"}}, beside + "/ffmpeg/bin/ffmpeg"},
      {{files_.file("nothing"), onPath, {fixed + "/ffmpeg"}}, onPath + "/ffmpeg"},
      {{"", "/nonexistent:" + files_.file("none"), {fixed + "/ffmpeg"}}, fixed + "/ffmpeg"},
      {{"", "", {files_.file("none/ffmpeg")}}, ""},
      // Relative and empty PATH entries never find the working folder's copy.
      {{"", "::.:bin", {}}, ""},
  };
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(files_.path());
  fakeFFmpeg(files_.path());
  for (const auto& c : cases) {
    setFFmpegSearch(c.search);
    std::string found;
    const std::string err = findFFmpeg(found);
    EXPECT_EQ(err.empty() ? found : err, c.want.empty() ? "ffmpeg not found" : c.want);
  }
  std::filesystem::current_path(cwd);
}

TEST_F(Cache, FrameGrabArguments) {
  const std::string bin = files_.file("bin");
  fakeFFmpeg(bin);
  setFFmpegSearch({"", bin, {}});
  const std::string m = copy("clip.mp4", "v.mp4"), out = files_.file("out.jpg");
  ASSERT_EQ(extractVideoFrame(m, out), "");
  EXPECT_EQ(readFile(bin + "/args"),
            "-y\n-ss\n00:00:01\n-i\nfile:" + m + "\n-vframes\n1\n-vf\n"
            "scale=320:320:force_original_aspect_ratio=decrease\n-f\nimage2\n" + out + "\n");
}

TEST_F(Cache, SourceOrder) {
  FakeShell fake;
  fake.picture = readFile(cover_);
  writeFile(media("broken.jpg"), "\xff\xd8\xff not really");
  const struct {
    const char* name;
    std::string file;
    bool ffmpegOnPath;
    bool ok;
    int shellCalls;
    int width;  // of the thumbnail written
  } cases[] = {
      {"video, ffmpeg on PATH: a frame", copy("clip.mp4", "v1.mp4"), true, true, 0, 320},
      {"video, no ffmpeg anywhere: shell", copy("clip.mp4", "v2.mp4"), false, true, 1, 400},
      {"video under a second: its first frame", copy("short.mp4", "v3.mp4"), true, true, 0, 320},
      {"audio with a cover: the cover", copy("covered.mp3", "a1.mp3"), false, true, 0, 320},
      {"audio without: shell", copy("bare.mp3", "a2.mp3"), true, true, 1, 400},
      {"image: final even when broken", media("broken.jpg"), true, false, 0, -1},
      {"image: itself", copy("cover.jpg", "i.jpeg"), true, true, 0, 320},
  };
  for (const auto& c : cases) {
    if (c.ffmpegOnPath) {
      onlyRealFFmpegOnPath();
    } else {
      noFFmpegAnywhere();
    }
    fake.calls = 0;
    const std::string out = files_.file("out.jpg");
    std::filesystem::remove(out);
    EXPECT_EQ(ExtractThumbnail(c.file, out, fake.hook()).empty(), c.ok) << c.name;
    EXPECT_EQ(fake.calls, c.shellCalls) << c.name;
    if (c.ok) {
      EXPECT_EQ(jpegWidth(out), c.width) << c.name;
    }
  }
  noFFmpegAnywhere();
  EXPECT_EQ(ExtractThumbnail(copy("clip.mp4", "v4.mp4"), files_.file("x.jpg")),
            "no thumbnail extractor available");
}

TEST_F(Cache, HungFrameGrabberIsKilled) {
  const std::string bin = files_.file("bin");
  fakeFFmpeg(bin, /*hang=*/true);
  setFFmpegSearch({"", bin, {}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(extractVideoFrame(copy("clip.mp4", "hang.mp4"), files_.file("out.jpg")),
            "ffmpeg frame extraction timed out");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::seconds(14));
  EXPECT_LT(took, std::chrono::seconds(40));
}

TEST_F(Cache, SameFileAtOnceGivesOneExtraction) {
  ReadyLog log;
  ready = log.hook();
  FakeShell fake;
  fake.picture = readFile(cover_);
  fake.delay = std::chrono::milliseconds(300);
  const std::string m = copy("bare.mp3", "same.wav");
  const std::string t = cache().diskPath(m);
  fake.finalPaths = {t};
  shell = fake.hook();
  std::vector<std::thread> threads;
  std::vector<std::string> got(8);
  for (size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] { got[i] = cache().getOrCreate(m); });
  for (auto& th : threads) th.join();
  cache().waitForTasks();
  for (const std::string& g : got) EXPECT_EQ(g, t);
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(fake.sawFinal, 0);  // written under another name, then renamed
  EXPECT_GE(log.count(), 1u);
  EXPECT_LE(log.count(), 2u);
  for (const Pair& p : log.calls) EXPECT_EQ(p, Pair(m, t));
  EXPECT_EQ(readFile(t), fake.picture);
  EXPECT_EQ(thumbFiles().size(), 1u);
}

// Everyone waiting on one file is told its path once, from the one
// extraction; a request after it is answered from memory, not pending.
TEST_F(Cache, WaitersOfOneExtractionAreAllTold) {
  FakeShell fake;
  fake.picture = readFile(cover_);
  fake.delay = std::chrono::milliseconds(200);
  shell = fake.hook();
  const std::string m = copy("bare.mp3", "wait.mp3");
  std::mutex mu;
  std::vector<std::string> told;
  int pending = 0;
  for (int i = 0; i < 5; ++i) {
    ThumbnailRequest req = cache().request(m, [&](const std::string& t) {
      std::lock_guard lock(mu);
      told.push_back(t);
    });
    pending += req.pending;
  }
  cache().waitForTasks();
  EXPECT_EQ(pending, 5);
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(told, std::vector<std::string>(5, cache().diskPath(m)));
  bool calledAgain = false;
  EXPECT_FALSE(cache().request(m, [&](const std::string&) { calledAgain = true; }).pending);
  EXPECT_FALSE(calledAgain);
  // A failed extraction tells its waiters an empty path.
  shell = {};
  std::string failed = "unset";
  ASSERT_TRUE(cache().request(copy("bare.mp3", "none.mp3"), [&](const std::string& t) { failed = t; }).pending);
  cache().waitForTasks();
  EXPECT_EQ(failed, "");
}

// After stop() nothing new starts and queued work ends without extracting;
// work the executor drops (never runs) still ends its flight.
TEST_F(Cache, StoppedCacheAndDroppedWorkLeaveNoWaiterBehind) {
  FakeShell fake;
  fake.picture = readFile(cover_);
  std::vector<std::function<void()>> held;
  std::mutex heldMu;
  auto dropped = std::make_unique<ThumbnailCache>(ThumbnailCacheParts{
      thumbsFolder(),
      [&](std::function<void()> work) {
        std::lock_guard lock(heldMu);
        held.push_back(std::move(work));
      },
      {}, fake.hook()});
  std::string toldA = "unset", toldB = "unset";
  ASSERT_TRUE(dropped->request(copy("bare.mp3", "s1.mp3"), [&](const std::string& t) { toldA = t; }).pending);
  dropped->stop();
  EXPECT_TRUE(dropped->stopped());
  const ThumbnailRequest late = dropped->request(copy("bare.mp3", "s2.mp3"), [&](const std::string& t) { toldB = t; });
  EXPECT_FALSE(late.pending);
  EXPECT_FALSE(late.thumbPath.empty());
  held.front()();  // the queued extraction runs after the stop
  EXPECT_EQ(toldA, "");
  EXPECT_EQ(toldB, "unset");
  EXPECT_EQ(fake.calls, 0);

  std::string toldC = "unset";
  auto never = std::make_unique<ThumbnailCache>(ThumbnailCacheParts{
      thumbsFolder(), [&](std::function<void()> work) { std::lock_guard lock(heldMu); held.push_back(std::move(work)); },
      {}, fake.hook()});
  ASSERT_TRUE(never->request(copy("bare.mp3", "s3.mp3"), [&](const std::string& t) { toldC = t; }).pending);
  held.clear();  // the executor throws its queue away
  EXPECT_EQ(toldC, "");
  never.reset();  // waitForTasks in the destructor returns
  dropped.reset();
  EXPECT_EQ(fake.calls, 0);
  EXPECT_TRUE(thumbFiles().empty());
}

}  // namespace
}  // namespace ostrel
