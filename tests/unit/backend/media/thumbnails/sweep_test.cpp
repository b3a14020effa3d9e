// The start-up sweep (never more than four extractions at once, on the
// cache's executor) and the data-URL thumbnail from the cache.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "app/thumbnails/thumbnail_data_url.h"
#include "app/thumbnails/thumbnail_sweep.h"
#include "backend/library/library.h"
#include "backend/media/image_decode.h"
#include "tests/unit/backend/media/thumbnails/thumbs_env.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

int jpegWidthOf(const std::string& path) {
  const std::string bytes = readFile(path);
  DecodedImage img;
  return decodeJpeg(view(bytes), img) == "" ? img.width : -1;
}

class Sweep : public ThumbsTest {};

TEST_F(Sweep, ThousandEntriesNeverMoreThanFourAtOnce) {
  std::atomic<int> active{0}, peak{0}, calls{0};
  shell = [&](const std::string&, const std::string& out) -> std::string {
    const int now = ++active;
    for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
    }
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    writeFile(out, "\xff\xd8 picture");
    --active;
    return {};
  };
  std::mutex mu;
  std::set<std::string> announced;
  ready = [&](const std::string& m, const std::string&) {
    std::lock_guard lock(mu);
    announced.insert(m);
  };

  std::vector<MediaFile> entries;
  for (int i = 0; i < 1000; ++i) {
    MediaFile m;
    m.FilePath = media("track" + std::to_string(i) + ".mp3");  // not media: no art
    writeFile(m.FilePath, "");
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
  writeFile(stale.FilePath, "");
  entries.push_back(stale);
  // An entry whose file is missing (a drive not plugged in) has nothing to
  // make a thumbnail from.
  for (const char* thumb : {"", "gone.jpg"}) {
    MediaFile missing;
    missing.FilePath = media(std::string("missing") + thumb + ".mp3");
    missing.Thumbnail = *thumb ? media(thumb) : "";
    entries.push_back(missing);
  }

  sweepThumbnailEntries(cache(), entries).wait();
  EXPECT_EQ(calls, 1001);
  EXPECT_LE(peak, 4);
  EXPECT_GE(peak, 2);  // and they did run side by side
  EXPECT_EQ(announced.size(), 1001u);
  EXPECT_EQ(announced.count(media("done0.mp3")), 0u);
  EXPECT_EQ(announced.count(media("stale.mp3")), 1u);
  EXPECT_EQ(announced.count(media("missing.mp3")), 0u);
}

TEST_F(Sweep, TakesTheLibrarysEntries) {
  std::unique_ptr<Library> lib = Library::NewLibrary(files_.file("library.json"));
  for (int i = 0; i < 4; ++i) {
    MediaFile m;
    m.ID = i + 1;
    m.FilePath = media("s" + std::to_string(i) + ".wav");
    if (i < 3) writeFile(m.FilePath, "");  // the fourth is missing
    lib->Media.push_back(m);
  }
  lib->MediaNull = false;
  lib->rebuildIndexes();
  std::atomic<int> calls{0};
  shell = [&](const std::string&, const std::string& out) -> std::string {
    ++calls;
    writeFile(out, "x");
    return {};
  };
  sweepThumbnails(cache(), *lib).wait();
  EXPECT_EQ(calls, 3);
  // An empty library ends the sweep at once.
  std::unique_ptr<Library> empty = Library::NewLibrary(files_.file("empty.json"));
  EXPECT_EQ(sweepThumbnails(cache(), *empty).wait_for(std::chrono::seconds(0)),
            std::future_status::ready);
  EXPECT_EQ(calls, 3);
}

// A stopped cache ends the sweep early: the lanes take no further entries.
TEST_F(Sweep, StopsWithTheCache) {
  std::atomic<int> calls{0};
  shell = [&](const std::string&, const std::string& out) -> std::string {
    if (++calls == 2) cache().stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeFile(out, "\xff\xd8 picture");
    return {};
  };
  std::vector<MediaFile> entries(200);
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].FilePath = media("x" + std::to_string(i) + ".mp3");
    writeFile(entries[i].FilePath, "");
  }
  sweepThumbnailEntries(cache(), entries, 2).wait();
  EXPECT_GE(calls, 2);
  EXPECT_LE(calls, 3);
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

// The answer is the cache's own JPEG: made once per file, labelled as
// JPEG, "" for a file nothing can be made of; nobody blocks on it.
TEST_F(DataUrl, TheCachesThumbnailAsJpegDataUrl) {
  const std::string cover = makePicture(media("cover.png"), 400, 300);
  ASSERT_TRUE(makeAudio(media("song.flac"), cover, {"-c:a", "flac"}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=5:duration=2", "-pix_fmt",
                      "yuv420p", media("clip.mkv")}));
  std::atomic<int> shellCalls{0};
  shell = [&](const std::string&, const std::string&) -> std::string {
    ++shellCalls;
    // Slow enough that the later requests join this extraction.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return "no picture";
  };
  const struct {
    std::string file;
    bool picture;
  } cases[] = {{media("song.flac"), true}, {media("clip.mkv"), true}, {media("missing.mp3"), false}};
  for (const auto& c : cases) {
    std::mutex mu;
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i)
      thumbnailDataUrl(cache(), c.file, [&](const std::string& url) {
        std::lock_guard lock(mu);
        answers.push_back(url);
      });
    cache().waitForTasks();
    ASSERT_EQ(answers.size(), 3u) << c.file;
    const std::string thumb = cache().diskPath(c.file);
    const std::string want = c.picture ? "data:image/jpeg;base64," + base64(readFile(thumb)) : "";
    for (const std::string& a : answers) EXPECT_EQ(a, want) << c.file;
    if (c.picture) {
      EXPECT_EQ(jpegWidthOf(thumb), 320) << c.file;
    }
  }
  EXPECT_EQ(shellCalls, 0);  // the missing file is not a file: no extractor is asked
}

}  // namespace
}  // namespace ostrel
