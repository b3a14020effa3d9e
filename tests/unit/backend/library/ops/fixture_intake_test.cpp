// Intake and enrichment with the real ffprobe on the generated media set.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/media/probe.h"
#include "store_fixture.h"
#include "tests/fixtures/fixtures.h"
#include "tests/unit/support/scratch_home.h"

using namespace ostrel;
namespace fs = std::filesystem;

using FixtureIntake = StoreFixture;

TEST_F(FixtureIntake, SingleFileComesInWithItsTags) {
  std::string dirPath = ostrel::testing::mediaFixtures();
  ASSERT_FALSE(dirPath.empty());
  int64_t id = lib->AddSingleFile(dirPath + "/tagged_v24.mp3");
  ASSERT_NE(id, 0);
  auto m = *lib->GetMediaByID(id);
  EXPECT_EQ(m.Title, "Second Wind");
  EXPECT_EQ(m.Artist, "Four & Co <Live>");
  EXPECT_EQ(m.Year, "2022-05-01");
  EXPECT_EQ(m.MediaType, "audio");
  EXPECT_GT(m.Duration, 0);
  // Text with <, > and & is escaped in the stored file.
  EXPECT_NE(saved().find("Four \\u0026 Co \\u003cLive\\u003e"), std::string::npos);
}

TEST_F(FixtureIntake, ScannedEntriesAreEnrichedByAProbe) {
  std::string src = ostrel::testing::mediaFixtures();
  ASSERT_FALSE(src.empty());
  fs::create_directories(dir / "music");
  for (const char* name : {"song.flac", "album_artist_only.mp3", "clip.mkv", "notes.txt"})
    fs::copy_file(src + "/" + name, dir / (std::string("music/") + name));
  EXPECT_EQ(lib->ScanDirectoryFast(dir / "music").first, 3);
  auto all = *lib->GetAllMedia();
  for (const auto& m : all) {
    auto [meta, err] = ProbeFile(m.FilePath);
    ASSERT_EQ(err, "") << m.FilePath;
    lib->EnrichMedia(m.ID, meta);
  }
  auto artistOnly = *lib->GetMediaByID(all[0].ID);  // album_artist_only.mp3 sorts first
  EXPECT_EQ(artistOnly.Artist, "Only The Album Artist");
  EXPECT_EQ(artistOnly.Album, "Unknown Album");  // no album tag: the scan's name stays
  EXPECT_EQ(artistOnly.Title, "album artist only");
  auto clip = *lib->GetMediaByID(all[1].ID);
  EXPECT_EQ(clip.Title, "Matroska Clip");
  EXPECT_EQ(clip.Width, 320);
  EXPECT_EQ(clip.MediaType, "video");
  auto flac = *lib->GetMediaByID(all[2].ID);
  EXPECT_EQ(flac.Album, "Lossless");
  EXPECT_EQ(flac.Codec, "flac");
}
