#include "backend/media/lyrics_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "backend/media/lyrics.h"
#include "backend/util/atomic_file.h"
#include "tests/unit/support/temp_dir.h"

using namespace ostrel;

namespace {

std::string contentOf(const std::string& path) {
  std::string out;
  readWholeFile(path, out);
  return out;
}

}  // namespace

TEST(LyricsFilePath, ExistingFileMatchedWithoutLetterCaseElseStemDotLrc) {
  TempDir d;
  d.write("Song.mp3", "x");
  EXPECT_EQ(LyricsFilePathFor(d / "Song.mp3"), d / "Song.lrc");
  d.write("song.LRC", "[00:01]a");
  EXPECT_EQ(LyricsFilePathFor(d / "Song.mp3"), d / "song.LRC");
  EXPECT_EQ(LyricsFilePathFor(d / "a.b.flac"), d / "a.b.lrc");
}

TEST(LyricsWrite, WritesWhenTheFileHoldsWhatWasRead) {
  struct Case {
    const char* label;
    const char* existing;  // nullptr: no .lrc yet
    const char* expected;
  };
  const Case cases[] = {
      {"new file", nullptr, ""},
      {"unchanged file", "[00:01]old", "[00:01]old"},
      {"empty file counts as nothing read", "", ""},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("Song.mp3", "x");
    if (c.existing) d.write("Song.lrc", c.existing);
    LyricsWriteResult r = WriteLyricsFile(d / "Song.mp3", "[00:02]new", c.expected);
    EXPECT_EQ(r.status, LyricsWriteStatus::Written) << c.label << ": " << r.error;
    EXPECT_EQ(r.path, d / "Song.lrc") << c.label;
    EXPECT_EQ(contentOf(d / "Song.lrc"), "[00:02]new") << c.label;
  }
}

TEST(LyricsWrite, RefusesAFileThatChangedSinceItWasRead) {
  struct Case {
    const char* label;
    const char* existing;
    const char* expected;
  };
  const Case cases[] = {
      {"edited elsewhere", "[00:01]edited elsewhere", "[00:01]old"},
      {"created since nothing was read", "[00:01]someone else's", ""},
      {"emptied since it was read", "", "[00:01]old"},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("Song.mp3", "x");
    d.write("Song.lrc", c.existing);
    LyricsWriteResult r = WriteLyricsFile(d / "Song.mp3", "[00:02]mine", c.expected);
    EXPECT_EQ(r.status, LyricsWriteStatus::Changed) << c.label;
    EXPECT_EQ(contentOf(d / "Song.lrc"), c.existing) << c.label << ": the other edit is kept";
  }
}

TEST(LyricsWrite, FailsWithoutTouchingAnything) {
  TempDir d;
  // No media file: nothing may be created, not even the folder.
  LyricsWriteResult r = WriteLyricsFile(d / "gone/Song.mp3", "x", "");
  EXPECT_EQ(r.status, LyricsWriteStatus::Failed);
  struct stat st;
  EXPECT_NE(stat((d / "gone").c_str(), &st), 0);

  // A FIFO carrying the name is neither opened nor replaced.
  d.write("Song.mp3", "x");
  ASSERT_EQ(mkfifo((d / "Song.lrc").c_str(), 0644), 0);
  r = WriteLyricsFile(d / "Song.mp3", "x", "");
  EXPECT_EQ(r.status, LyricsWriteStatus::Failed);
  ASSERT_EQ(lstat((d / "Song.lrc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
