// Time stamps, paths and the atomic file writer.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"
#include "backend/util/time_stamp.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

// Sets TZ for the scope of one test and restores it afterwards.
struct ZoneGuard {
  std::string saved;
  bool had;
  explicit ZoneGuard(const char* zone) {
    const char* old = getenv("TZ");
    had = old != nullptr;
    if (had) saved = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

TEST(TimeStamp, OffsetsAndZ) {
  struct Case {
    const char* zone;
    std::time_t t;
    const char* out;
  } cases[] = {
      {"UTC0", 0, "1970-01-01T00:00:00Z"},
      {"<+0330>-3:30", 0, "1970-01-01T03:30:00+03:30"},
      {"<-05>5", 0, "1969-12-31T19:00:00-05:00"},
      {"UTC0", 1772719629, "2026-03-05T14:07:09Z"},
      {"<+01>-1", 1772719629, "2026-03-05T15:07:09+01:00"},
  };
  for (const Case& c : cases) {
    ZoneGuard zone(c.zone);
    EXPECT_EQ(formatStamp(c.t), c.out) << c.zone;
  }
  ZoneGuard zone("<+0330>-3:30");
  EXPECT_TRUE(std::regex_match(nowStamp(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+03:30)")));
}

TEST(Paths, DataFolderUnderHome) {
  std::string saved = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/home/someone/", 1);
  EXPECT_EQ(dataFolder(), "/home/someone/OstrelMediaPlayer");
  EXPECT_EQ(thumbsFolder(), "/home/someone/OstrelMediaPlayer/thumbs");
  unsetenv("HOME");
  // Without HOME the password database names the home folder.
  EXPECT_FALSE(homeFolder().empty());
  EXPECT_EQ(dataFolder(), joinPath(homeFolder(), "OstrelMediaPlayer"));
  setenv("HOME", saved.c_str(), 1);
}

TEST(Paths, JoinAndMakeFolders) {
  EXPECT_EQ(joinPath("/a/", "/b"), "/a/b");
  EXPECT_EQ(joinPath("/", "b"), "/b");
  EXPECT_EQ(joinPath("", "b"), "b");
  EXPECT_EQ(joinPath("a", ""), "a");
  TempFolder dir;
  std::string deep = dir.file("x/y/z");
  EXPECT_TRUE(makeFolders(deep));
  EXPECT_TRUE(makeFolders(deep));  // already there
  struct stat st{};
  ASSERT_EQ(stat(dir.file("x").c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0755u & ~mask);
  writeText(dir.file("file"), "x");
  EXPECT_FALSE(makeFolders(dir.file("file/sub")));
}

TEST(AtomicFile, ReplacesWholeAndKeepsTheMode) {
  TempFolder dir;
  std::string path = dir.file("a/data.json");
  ASSERT_EQ(writeFileAtomic(path, "first"), "");
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  chmod(path.c_str(), 0600);
  ASSERT_EQ(writeFileAtomic(path, "second"), "");
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text;
  ASSERT_TRUE(readWholeFile(path, text));
  EXPECT_EQ(text, "second");
  EXPECT_EQ(filesStartingWith(dir.file("a"), "data.json.").size(), 0u);  // no temp left
}

TEST(AtomicFile, FailureLeavesTheOldFileAndNoTemp) {
  TempFolder dir;
  writeText(dir.file("blocker"), "x");
  EXPECT_NE(writeFileAtomic(dir.file("blocker/data.json"), "y"), "");
  // A target that is a folder cannot be replaced by a file.
  std::filesystem::create_directory(dir.file("taken"));
  EXPECT_NE(writeFileAtomic(dir.file("taken"), "y"), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
  EXPECT_TRUE(filesStartingWith(dir.path, "taken.").empty());
  EXPECT_NE(writeFileAtomic("", "y"), "");
}

TEST(AtomicFile, ReadWholeFile) {
  TempFolder dir;
  std::string text = "stale";
  EXPECT_FALSE(readWholeFile(dir.file("missing"), text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(readWholeFile(dir.path, text));  // a folder
  std::string big(300000, 'q');
  writeText(dir.file("big"), big);
  ASSERT_TRUE(readWholeFile(dir.file("big"), text));
  EXPECT_EQ(text, big);
}

TEST(AtomicFile, SetAside) {
  TempFolder dir;
  EXPECT_EQ(setAsideBadFile(dir.file("missing")), "");
  writeText(dir.file("s.json"), "bad");
  std::string moved = setAsideBadFile(dir.file("s.json"));
  ASSERT_NE(moved, "");
  EXPECT_EQ(moved.rfind(dir.file("s.json.bad-"), 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("s.json")));
  EXPECT_EQ(readText(moved), "bad");
}

}  // namespace
}  // namespace ostrel
