// The generated media set and the extension rule agree on what is media.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "backend/library/library.h"
#include "tests/fixtures/fixtures.h"

namespace ostrel {
namespace {

TEST(FixtureSet, ExtensionRuleSortsTheGeneratedFiles) {
  std::string dir = testing::mediaFixtures();
  ASSERT_FALSE(dir.empty()) << "tests/fixtures/generate.sh failed";
  std::set<std::string> media, other;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name[0] == '.') continue;
    (isSupportedMedia(e.path().string()) ? media : other).insert(name);
  }
  EXPECT_EQ(media, (std::set<std::string>{"album_artist_only.mp3", "clip.mkv", "clip.mp4",
                                          "song.flac", "song.m4a", "song.ogg", "song.wav",
                                          "tagged_v23.mp3", "tagged_v24.mp3"}));
  EXPECT_EQ(other, (std::set<std::string>{"cover.jpg", "cover.png", "notes.txt", "tagged_v23.lrc"}));
}

}  // namespace
}  // namespace ostrel
