// The thumbnail's name: stable across runs, new after a modification, the
// same for every spelling of one path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "tests/unit/backend/media/thumbnails/thumbs_env.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

void setTimes(const std::string& path, time_t sec, long nsec) {
  timespec ts[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

// The hash written out from its definition, with the offset basis in its
// decimal form, to catch any drift in the implementation's constants.
uint64_t definitionHash(const std::string& path, int64_t size, int64_t ns) {
  uint64_t h = 1469598103934665603ull;
  auto feed = [&](unsigned char b) { h = (h ^ b) * 1099511628211ull; };
  for (char c : path) feed(static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))));
  for (int i = 0; i < 8; ++i) feed(static_cast<unsigned char>(uint64_t(size) >> (8 * i)));
  for (int i = 0; i < 8; ++i) feed(static_cast<unsigned char>(uint64_t(ns) >> (8 * i)));
  return h;
}

class Hash : public ThumbsTest {};

TEST_F(Hash, MatchesTheDefinitionAndTheNamingRule) {
  const std::string f = media("Track.MP3");
  writeFile(f, "12345");
  setTimes(f, 1700000000, 123456789);
  const uint64_t want = definitionHash(f, 5, 1700000000LL * 1000000000 + 123456789);
  EXPECT_EQ(thumbnailHash(f), want);
  char name[32];
  std::snprintf(name, sizeof name, "t%016llx.jpg", static_cast<unsigned long long>(want));
  EXPECT_EQ(thumbnailDiskPath(f), home_.path() + "/OstrelMediaPlayer/thumbs/" + name);
  EXPECT_TRUE(std::filesystem::is_directory(home_.path() + "/OstrelMediaPlayer/thumbs"));
  // Unreadable attributes count as size 0 and time 0.
  EXPECT_EQ(thumbnailHash(media("gone.mp3")), definitionHash(media("gone.mp3"), 0, 0));
}

TEST_F(Hash, SameInAnotherProcess) {
  const std::string f = media("song.flac");
  writeFile(f, "abc");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    uint64_t h = thumbnailHash(f);
    ssize_t n = ::write(fds[1], &h, sizeof h);
    ::_exit(n == sizeof h ? 0 : 1);
  }
  uint64_t other = 0;
  ASSERT_EQ(::read(fds[0], &other, sizeof other), ssize_t(sizeof other));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(other, thumbnailHash(f));
}

TEST_F(Hash, ChangesWhenTheFileChanges) {
  const std::string f = media("song.mp3");
  writeFile(f, "abc");
  setTimes(f, 1600000000, 0);
  const std::string before = thumbnailDiskPath(f);
  EXPECT_EQ(thumbnailDiskPath(f), before);
  setTimes(f, 1600000001, 0);  // touched
  const std::string touched = thumbnailDiskPath(f);
  EXPECT_NE(touched, before);
  writeFile(f, "abcd");  // grown, same time
  setTimes(f, 1600000001, 0);
  EXPECT_NE(thumbnailDiskPath(f), touched);
  EXPECT_NE(thumbnailDiskPath(f), before);
}

TEST_F(Hash, EverySpellingOfOnePathGivesOneName) {
  std::filesystem::create_directory(media("sub"));
  writeFile(media("song.mp3"), "abc");
  writeFile(media("SONG.mp3"), "abc");  // same size; same time set below
  setTimes(media("song.mp3"), 1650000000, 5);
  setTimes(media("SONG.mp3"), 1650000000, 5);
  const std::string want = thumbnailDiskPath(media("song.mp3"));
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(files_.path());
  const std::string relative = thumbnailDiskPath("song.mp3");
  const std::string dotted = thumbnailDiskPath("./sub/../song.mp3");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(relative, want);
  EXPECT_EQ(dotted, want);
  EXPECT_EQ(thumbnailDiskPath(media("SONG.mp3")), want);
  EXPECT_EQ(thumbnailDiskPath(files_.path() + "//sub/../song.mp3"), want);
}

}  // namespace
}  // namespace ostrel
