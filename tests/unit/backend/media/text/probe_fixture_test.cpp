// The real ffprobe on the generated media set.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/media/lyrics.h"
#include "backend/media/probe.h"
#include "tests/unit/support/temp_dir.h"
#include "tests/fixtures/fixtures.h"
#include "tests/unit/support/scratch_home.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

std::string media(const std::string& name) {
  std::string dir = ostrel::testing::mediaFixtures();
  EXPECT_FALSE(dir.empty()) << "fixture generation failed";
  return dir + "/" + name;
}

MediaMetadata probeOk(const std::string& path) {
  auto [meta, err] = ProbeFile(path);
  EXPECT_EQ(err, "") << path;
  return meta;
}

}  // namespace

TEST(ProbeFixtures, TaggedFiles) {
  struct Case {
    const char* file;
    const char* type;
    const char* codec;
    const char* title;
    const char* artist;
    const char* album;
    int64_t width;
  } cases[] = {
      {"tagged_v23.mp3", "audio", "mp3", "First Light", "The Testers", "Generated Sounds", 0},
      {"tagged_v24.mp3", "audio", "mp3", "Second Wind", "Four & Co <Live>", "Generated Sounds", 0},
      {"album_artist_only.mp3", "audio", "mp3", "album artist only", "Only The Album Artist", "", 0},
      {"song.flac", "audio", "flac", "Flac Song", "The Testers", "Lossless", 0},
      {"song.ogg", "audio", "vorbis", "Ogg Song", "The Testers", "Open Formats", 0},
      {"song.m4a", "audio", "aac", "M4A Song", "The Testers", "Apple Formats", 0},
      {"clip.mp4", "video", "aac", "Test Clip", "The Testers", "", 320},
      {"clip.mkv", "video", "vorbis", "Matroska Clip", "", "", 320},
  };
  for (const auto& c : cases) {
    std::string path = media(c.file);
    auto m = probeOk(path);
    EXPECT_EQ(m.FilePath, path);
    EXPECT_EQ(m.MediaType, c.type) << c.file;
    EXPECT_EQ(m.Codec, c.codec) << c.file;
    EXPECT_EQ(m.Title, c.title) << c.file;
    EXPECT_EQ(m.Artist, c.artist) << c.file;
    EXPECT_EQ(m.Album, c.album) << c.file;
    EXPECT_EQ(m.Width, c.width) << c.file;
    EXPECT_GT(m.Duration, 0.5) << c.file;
    // Tones last one second and clips two.
    EXPECT_EQ(m.DurationStr, c.width ? "00:02" : "00:01") << c.file;
    EXPECT_EQ(m.FileSize, int64_t(fs::file_size(path))) << c.file;
    EXPECT_NE(m.SampleRate, "") << c.file;
    EXPECT_GT(m.Channels, 0) << c.file;
    EXPECT_NE(m.Bitrate, "0 bps") << c.file;
  }
}

TEST(ProbeFixtures, CoverPictureDoesNotMakeVideo) {
  auto m = probeOk(media("tagged_v23.mp3"));
  EXPECT_EQ(m.MediaType, "audio");
  EXPECT_EQ(m.Width, 0);
  EXPECT_EQ(m.Height, 0);
  EXPECT_EQ(m.Genre, "Ambient");
  EXPECT_EQ(m.Year, "2021");
  EXPECT_EQ(m.SampleRate, "44100");
  auto v = probeOk(media("clip.mkv"));
  EXPECT_EQ(v.Height, 240);
}

TEST(ProbeFixtures, BrokenFilesGiveAValue) {
  TempDir d;
  std::string text = d.write("not audio.mp3", "just some words, not a frame in sight\n");
  auto [meta, err] = ProbeFile(text);
  EXPECT_NE(err, "");
  EXPECT_EQ(meta.MediaType, "audio");
  EXPECT_EQ(meta.Title, "not audio");
  EXPECT_EQ(meta.Duration, 0);

  // A file cut short: whatever ffprobe makes of it, the record stays sane.
  std::string whole = media("clip.mp4");
  std::string cut = d / "cut.mp4";
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 3);
  auto [part, perr] = ProbeFile(cut);
  EXPECT_EQ(part.MediaType, "video");
  EXPECT_EQ(part.FileSize, int64_t(fs::file_size(whole) / 3));
}

TEST(ProbeFixtures, OddNamesReachFfprobeIntact) {
  TempDir d;
  const std::string names[] = {"-v quiet.ogg", "it's \"$HOME\" `x`.ogg", "line\nbreak.ogg",
                               std::string("\xff\xfe raw.ogg"), "concat:a.ogg"};
  for (const auto& name : names) {
    std::string path = d / name;
    fs::copy_file(media("song.ogg"), path);
    EXPECT_EQ(probeOk(path).Title, "Ogg Song") << name;
  }
  std::string old = fs::current_path();
  fs::current_path(d.path);
  auto [rel, err] = ProbeFile("-v quiet.ogg");
  auto [proto, perr] = ProbeFile("concat:a.ogg");
  fs::current_path(old);
  EXPECT_EQ(err, "");
  EXPECT_EQ(rel.Title, "Ogg Song");
  EXPECT_EQ(rel.FilePath, "-v quiet.ogg");
  EXPECT_EQ(perr, "");
  EXPECT_EQ(proto.Title, "Ogg Song");
}

TEST(ProbeFixtures, LyricsBesideTheFixture) {
  auto [content, format] = FindLyricsFile(media("tagged_v23.mp3"));
  EXPECT_EQ(format, "lrc");
  EXPECT_NE(content.find("[00:00.50]Second line"), std::string::npos);

  TempDir d;
  fs::copy_file(media("tagged_v23.mp3"), d / "Track One.MP3");
  fs::copy_file(media("tagged_v23.lrc"), d / "track one.Lrc");
  EXPECT_EQ(FindLyricsFile(d / "Track One.MP3").second, "lrc");
  EXPECT_EQ(FindLyricsFile(media("song.ogg")), (std::pair<std::string, std::string>()));
}
