#include "backend/media/lyrics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/unit/support/temp_dir.h"

using namespace ostrel;

using Found = std::pair<std::string, std::string>;

TEST(FindLyrics, PrefersLrcAndIgnoresLetterCase) {
  TempDir d;
  d.write("Song.txt", "plain words");
  d.write("song.LRC", "[00:01.00]timed");
  EXPECT_EQ(FindLyricsFile(d / "Song.mp3"), Found("[00:01.00]timed", "lrc"));
}

TEST(FindLyrics, EmptyCandidateFallsThroughToTheNext) {
  TempDir d;
  d.write("Song.lrc", "");
  d.write("Song.srt", "1\n00:00:01,000 --> 00:00:02,000\nhi\n");
  EXPECT_EQ(FindLyricsFile(d / "Song.mp3").second, "srt");
}

TEST(FindLyrics, ContentIsReturnedByteForByte) {
  TempDir d;
  std::string bom = "\xEF\xBB\xBFWEBVTT\r\n\r\n\xff";
  d.write("clip.vtt", bom);
  EXPECT_EQ(FindLyricsFile(d / "clip.MKV"), Found(bom, "vtt"));
}

TEST(FindLyrics, NothingFound) {
  TempDir d;
  d.write("Other.lrc", "x");
  mkdir((d / "Song.lrc").c_str(), 0755);  // a folder with the right name is passed over
  EXPECT_EQ(FindLyricsFile(d / "Song.mp3"), Found());
  EXPECT_EQ(FindLyricsFile(d / "missing/Song.mp3"), Found());
}

TEST(FindLyrics, OversizedFileCountsAsAbsent) {
  TempDir d;
  d.write("Song.lrc", std::string(kMaxLyricsBytes + 1, 'a'));
  d.write("Song.txt", "small");
  EXPECT_EQ(FindLyricsFile(d / "Song.mp3"), Found("small", "txt"));
  d.write("Exact.lrc", std::string(kMaxLyricsBytes, 'b'));
  EXPECT_EQ(FindLyricsFile(d / "Exact.mp3").first.size(), kMaxLyricsBytes);
}

TEST(FindLyrics, FifoWithLyricsNameDoesNotBlock) {
  TempDir d;
  ASSERT_EQ(mkfifo((d / "Song.lrc").c_str(), 0644), 0);
  d.write("Song.txt", "fallback");
  EXPECT_EQ(FindLyricsFile(d / "Song.mp3"), Found("fallback", "txt"));
}

TEST(FindLyrics, UnlistableFolderTriesExactNames) {
  TempDir d;
  d.write("x/Song.srt", "subs");
  chmod(d.path.c_str(), 0755);
  chmod((d / "x").c_str(), 0311);  // enter and read files, but no listing
  int status = asUnprivileged([&] {
    bool exact = FindLyricsFile(d / "x/Song.mp3") == Found("subs", "srt");
    bool caseless = FindLyricsFile(d / "x/song.mp3") == Found();  // exact names only then
    return exact && caseless ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}
