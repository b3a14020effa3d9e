// The start-up sweep (never more than four extractions at once) and the
// data-URL thumbnail.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "app/thumbnails/thumbnail_data_url.h"
#include "app/thumbnails/thumbnail_sweep.h"
#include "backend/library/library.h"
#include "tests/unit/backend/media/thumbnails/thumbs_env.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

class Sweep : public ThumbsTest {};

TEST_F(Sweep, ThousandEntriesNeverMoreThanFourAtOnce) {
  std::atomic<int> active{0}, peak{0}, calls{0};
  setShellThumbnailHook([&](const std::string&, const std::string& out) -> std::string {
    const int now = ++active;
    for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
    }
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    writeFile(out, "\xff\xd8 picture");
    --active;
    return {};
  });
  std::mutex mu;
  std::set<std::string> announced;
  setThumbnailReadyHook([&](const std::string& m, const std::string&) {
    std::lock_guard lock(mu);
    announced.insert(m);
  });

  std::vector<MediaFile> entries;
  for (int i = 0; i < 1000; ++i) {
    MediaFile m;
    m.FilePath = media("track" + std::to_string(i) + ".mp3");  // no file: no art
    entries.push_back(m);
  }
  // Entries whose thumbnail file is there are left alone; a stale one is redone.
  writeFile(media("have.jpg"), "x");
  for (int i = 0; i < 5; ++i) {
    MediaFile m;
    m.FilePath = media("done" + std::to_string(i) + ".mp3");
    m.Thumbnail = media("have.jpg");
    entries.push_back(m);
  }
  MediaFile stale;
  stale.FilePath = media("stale.mp3");
  stale.Thumbnail = media("gone.jpg");
  entries.push_back(stale);

  sweepThumbnailEntries(entries);
  EXPECT_EQ(calls, 1001);
  EXPECT_LE(peak, 4);
  EXPECT_GE(peak, 2);  // and they did run side by side
  EXPECT_EQ(announced.size(), 1001u);
  EXPECT_EQ(announced.count(media("done0.mp3")), 0u);
  EXPECT_EQ(announced.count(media("stale.mp3")), 1u);
}

TEST_F(Sweep, TakesTheLibrarysEntries) {
  std::unique_ptr<Library> lib = Library::NewLibrary(files_.file("library.json"));
  for (int i = 0; i < 3; ++i) {
    MediaFile m;
    m.ID = i + 1;
    m.FilePath = media("s" + std::to_string(i) + ".wav");
    lib->Media.push_back(m);
  }
  lib->MediaNull = false;
  lib->rebuildIndexes();
  std::atomic<int> calls{0};
  setShellThumbnailHook([&](const std::string&, const std::string& out) -> std::string {
    ++calls;
    writeFile(out, "x");
    return {};
  });
  sweepThumbnails(*lib);
  EXPECT_EQ(calls, 3);
  // An empty library ends the sweep at once.
  std::unique_ptr<Library> empty = Library::NewLibrary(files_.file("empty.json"));
  sweepThumbnails(*empty);
  EXPECT_EQ(calls, 3);
}

class DataUrl : public ThumbsTest {};

TEST(DataUrlLabel, FollowsTheBytes) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    const char* prefix;  // empty: no URL at all
  } cases[] = {
      {"jpeg", readFile(makePicture(dir.file("a.jpg"), 8, 8)), "data:image/jpeg;base64,"},
      {"png", readFile(makePicture(dir.file("a.png"), 8, 8)), "data:image/png;base64,"},
      {"gif", readFile(makePicture(dir.file("a.gif"), 8, 8)), "data:image/gif;base64,"},
      {"webp", readFile(makePicture(dir.file("a.webp"), 8, 8)), "data:image/webp;base64,"},
      {"text", "Lavf60 metadata, not a picture", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const std::string url = pictureDataUrl(c.bytes);
    if (*c.prefix == 0) {
      EXPECT_EQ(url, "") << c.name;
    } else {
      EXPECT_EQ(url, c.prefix + base64(c.bytes)) << c.name;
    }
  }
}

TEST_F(DataUrl, CoverAsStoredAndNoFrameWithoutFFmpeg) {
  const std::string tmp = files_.file("tmp");
  std::filesystem::create_directory(tmp);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const std::string cover = makePicture(media("cover.jpg"), 64, 48);
  ASSERT_TRUE(makeAudio(media("song.mp3"), cover, {"-c:a", "libmp3lame"}));
  const std::string url = getThumbnailBase64(media("song.mp3"));
  EXPECT_EQ(url, "data:image/jpeg;base64," + base64(readFile(cover)));

  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=5:duration=1", "-pix_fmt",
                      "yuv420p", media("clip.mkv")}));
  const std::string video = getThumbnailBase64(media("clip.mkv"));
  EXPECT_EQ(video.rfind("data:image/jpeg;base64,/9j/", 0), 0u) << video.substr(0, 40);

  // A PNG cover is labelled as such.
  const std::string png = makePicture(media("cover.png"), 32, 32);
  ASSERT_TRUE(makeAudio(media("png.flac"), png, {"-c:a", "flac"}));
  EXPECT_EQ(getThumbnailBase64(media("png.flac")), "data:image/png;base64," + base64(readFile(png)));
  // A short video still gets its first frame.
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=0.5", "-pix_fmt",
                      "yuv420p", media("short.mp4")}));
  EXPECT_EQ(getThumbnailBase64(media("short.mp4")).rfind("data:image/jpeg;base64,/9j/", 0), 0u);

  EXPECT_EQ(getThumbnailBase64(media("missing.mp3")), "");
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", files_.path().c_str(), 1);
  // Without ffmpeg a stored cover still comes from our own reader.
  EXPECT_EQ(getThumbnailBase64(media("song.mp3")), "data:image/jpeg;base64," + base64(readFile(cover)));
  EXPECT_EQ(getThumbnailBase64(media("clip.mkv")), "");
  ::setenv("PATH", path.c_str(), 1);
  // The temporary files are gone.
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  if (oldTmp) {
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace ostrel
