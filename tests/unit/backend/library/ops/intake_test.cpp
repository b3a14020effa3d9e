// Single-file intake, removal, clearing and merging probe results. The probe
// program is replaced by stand-ins on PATH so these run without ffprobe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "backend/library/entry_color.h"
#include "backend/text/display_text.h"
#include "store_fixture.h"
#include "tests/unit/support/scratch_home.h"

using namespace ostrel;

namespace {

// Puts `script` (or nothing) on PATH as "ffprobe" for one test.
struct ProbeOnPath {
  TempDir bin;
  std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit ProbeOnPath(const std::string& script) {
    if (!script.empty()) bin.write("ffprobe", script, 0755);
    setenv("PATH", bin.path.c_str(), 1);
  }
  ~ProbeOnPath() { setenv("PATH", old.c_str(), 1); }
};

const char* kTaggedProbe = R"(#!/bin/sh
printf '%s' '{"streams":[{"codec_type":"audio","codec_name":"flac","sample_rate":"44100","channels":2}],
"format":{"format_name":"flac","duration":"61.2","bit_rate":"900000","tags":{"TITLE":"Real Title","ARTIST":"Someone","ALBUM":"Record","DATE":"1999"}}}'
)";

}  // namespace

using Intake = StoreFixture;

TEST_F(Intake, TakesInAProbedFileOnce) {
  ProbeOnPath probe(kTaggedProbe);
  std::string path = dir.write("media/one_song.flac", "0123456789");
  EXPECT_EQ(lib->AddSingleFile(path), 1);
  auto m = *lib->GetMediaByID(1);
  EXPECT_EQ(m.FilePath, path);
  EXPECT_EQ(m.Title, "Real Title");
  EXPECT_EQ(m.Artist, "Someone");
  EXPECT_EQ(m.Year, "1999");
  EXPECT_EQ(m.Duration, 61.2);
  EXPECT_EQ(m.DurationStr, "01:01");
  EXPECT_EQ(m.Bitrate, "900000 bps");
  EXPECT_EQ(m.FileSize, 10);
  EXPECT_EQ(m.Color, colorForTitle("Real Title"));
  EXPECT_TRUE(written());

  forget();
  EXPECT_EQ(lib->AddSingleFile(path), 1);  // already there: same id, nothing saved
  EXPECT_FALSE(written());
  EXPECT_EQ(lib->GetMediaByID(1)->DateAdded, m.DateAdded);
}

TEST_F(Intake, RefusesUnsupportedAndMissingFiles) {
  ProbeOnPath probe(kTaggedProbe);
  EXPECT_EQ(lib->AddSingleFile(dir.write("notes.txt", "x")), 0);
  EXPECT_EQ(lib->AddSingleFile(dir / "absent.mp3"), 0);
  EXPECT_EQ(lib->AddSingleFile(""), 0);
  EXPECT_FALSE(written());
  EXPECT_EQ(lib->NextID, 1);
}

TEST_F(Intake, WithoutAWorkingProbeTheFileStillComesIn) {
  const char* scripts[] = {"", "#!/bin/sh\necho garbage\n", "#!/bin/sh\nexit 3\n"};
  int n = 0;
  for (const char* script : scripts) {
    ProbeOnPath probe(script);
    std::string path = dir.write("v/My_Clip-" + std::to_string(n++) + ".mkv", "12345");
    int64_t id = lib->AddSingleFile(path);
    ASSERT_NE(id, 0) << script;
    auto m = *lib->GetMediaByID(id);
    EXPECT_EQ(m.Title, cleanFilename(path));
    EXPECT_EQ(m.Artist, "");
    EXPECT_EQ(m.Album, "");
    EXPECT_EQ(m.Duration, 0);
    EXPECT_EQ(m.FileSize, 5);
    EXPECT_EQ(m.MediaType, "video");
  }
}

TEST_F(Intake, ConcurrentIntakeOfOnePathGivesOneEntry) {
  // A slow probe keeps both calls between their two holds of the lock.
  ProbeOnPath probe(std::string("#!/bin/sh\n/bin/sleep 0.3\n") + (kTaggedProbe + 10));
  std::string path = dir.write("a.flac", "x");
  int64_t ids[4] = {};
  std::vector<std::thread> threads;
  for (auto& id : ids) threads.emplace_back([&] { id = lib->AddSingleFile(path); });
  for (auto& t : threads) t.join();
  for (int64_t id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_EQ(lib->GetAllMedia()->size(), 1u);
  EXPECT_EQ(lib->GetMediaByID(ids[0])->Title, "Real Title");
}

TEST_F(Intake, ScanTakesInAgainUnderAnotherSpelling) {
  ProbeOnPath probe("");
  dir.write("m/a.mp3", "x");
  EXPECT_EQ(lib->AddSingleFile(dir.path + "/m//a.mp3"), 1);
  EXPECT_EQ(lib->ScanDirectoryFast(dir / "m").first, 1);
  EXPECT_EQ(lib->GetAllMedia()->size(), 2u);
}

TEST_F(Intake, ClearStartsIdsAgain) {
  put(entry("a"));
  lib->CreatePlaylist("p");
  lib->ClearLibrary();
  EXPECT_EQ(lib->NextID, 1);
  EXPECT_EQ(lib->NextPID, 1);
  EXPECT_NE(saved().find("\"media\": null"), std::string::npos);
  EXPECT_NE(saved().find("\"playlists\": null"), std::string::npos);
  dir.write("tree/x.ogg", "");
  lib->ScanDirectoryFast(dir / "tree");
  EXPECT_EQ(lib->GetAllMedia()->at(0).ID, 1);
}

TEST_F(Intake, EnrichOverwritesOnlyWhatTheProbeKnows) {
  MediaFile base = entry("Tagged Title", "Unknown Artist", "Unknown Album");
  base.FilePath = "/music/my_song.mp3";
  base.Width = 640;
  base.PlayCount = 3;
  base.Color = "#ffa500";
  int64_t id = put(base);

  MediaMetadata meta;
  meta.Title = "my song";  // the cleaned file name: no title tag
  meta.Duration = 100.5;
  meta.DurationStr = "01:40";
  meta.Genre = "Jazz";
  meta.MediaType = "unknown";
  meta.FilePath = "/elsewhere.mp3";
  meta.FileSize = 999;
  lib->EnrichMedia(id, meta);
  auto m = *lib->GetMediaByID(id);
  EXPECT_EQ(m.Title, "Tagged Title");
  EXPECT_EQ(m.Artist, "Unknown Artist");
  EXPECT_EQ(m.Genre, "Jazz");
  EXPECT_EQ(m.Duration, 100.5);
  EXPECT_EQ(m.Width, 640);
  EXPECT_EQ(m.MediaType, "audio");
  EXPECT_EQ(m.FilePath, "/music/my_song.mp3");
  EXPECT_EQ(m.FileSize, 0);
  EXPECT_EQ(m.PlayCount, 3);
  EXPECT_EQ(m.Color, "#ffa500");
  EXPECT_TRUE(written());

  meta = {};
  meta.Title = "New";
  meta.Artist = "Band";
  meta.Width = 1280;
  meta.MediaType = "video";
  lib->EnrichMedia(id, meta);
  m = *lib->GetMediaByID(id);
  EXPECT_EQ(m.Title, "New");
  EXPECT_EQ(m.Artist, "Band");
  EXPECT_EQ(m.Width, 1280);
  EXPECT_EQ(m.MediaType, "video");
  EXPECT_EQ(m.Duration, 100.5);  // a record without a length keeps it

  forget();
  lib->EnrichMedia(999, meta);
  EXPECT_FALSE(written());
}
