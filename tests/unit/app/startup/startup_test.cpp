#include "app/startup/startup.h"

#include "app/tasks/tasks.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

// Points HOME at a folder for one test.
struct HomeGuard {
  std::string saved;
  explicit HomeGuard(const std::string& home) {
    if (const char* h = getenv("HOME")) saved = h;
    setenv("HOME", home.c_str(), 1);
  }
  ~HomeGuard() { setenv("HOME", saved.c_str(), 1); }
};

// The store as the player has it once the background load has run.
void loadStore(CoreState& core) {
  Tasks tasks(1);
  loadLibraryInBackground(*core.library, tasks, *core.notices);
  tasks.shutdown();  // waits for the load
}

TEST(Startup, CreatesTheDataFolderAndLoadsBothStores) {
  TempFolder home;
  std::filesystem::create_directories(home.file("OstrelMediaPlayer"));
  writeText(home.file("OstrelMediaPlayer/settings.json"), R"({"theme": "dark"})");
  writeText(home.file("OstrelMediaPlayer/library.json"),
            R"({"media": [{"id": 3, "filePath": "/a.mp3", "mediaType": "audio"}], "nextId": 4})");
  HomeGuard guard(home.path);
  CoreState core = startCore();
  EXPECT_TRUE(core.foldersCreated);
  EXPECT_EQ(core.dataFolder, home.file("OstrelMediaPlayer"));
  EXPECT_EQ(core.thumbsFolder, home.file("OstrelMediaPlayer/thumbs"));
  struct stat st{};
  ASSERT_EQ(stat(core.thumbsFolder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_NE(core.settings, nullptr);
  EXPECT_EQ(core.settings->get().Theme, "dark");
  EXPECT_EQ(core.settings->path(), home.file("OstrelMediaPlayer/settings.json"));
  ASSERT_NE(core.library, nullptr);
  EXPECT_TRUE(core.library->Media.empty()) << "the store fills in the background";
  loadStore(core);
  EXPECT_EQ(core.library->FilePath(), home.file("OstrelMediaPlayer/library.json"));
  ASSERT_EQ(core.library->Media.size(), 1u);
  EXPECT_EQ(core.library->NextID, 4);
}

TEST(Startup, FreshHomeStartsEmptyAndWritesNothing) {
  TempFolder home;
  HomeGuard guard(home.path);
  CoreState core = startCore();
  loadStore(core);
  EXPECT_TRUE(core.library->Media.empty());
  EXPECT_EQ(core.settings->get().Theme, "ostrel");
  EXPECT_FALSE(std::filesystem::exists(home.file("OstrelMediaPlayer/library.json")));
  EXPECT_FALSE(std::filesystem::exists(home.file("OstrelMediaPlayer/settings.json")));
}

TEST(Startup, UnusableHomeIsNotFatal) {
  TempFolder dir;
  writeText(dir.file("home"), "a file, not a folder");
  HomeGuard guard(dir.file("home"));
  CoreState core = startCore();
  EXPECT_FALSE(core.foldersCreated);
  ASSERT_NE(core.library, nullptr);
  loadStore(core);
  EXPECT_NE(core.library->Save(), "");  // the failure shows up when the store writes
}

TEST(Startup, FinishDeletesOnlyTheWrittenFiles) {
  TempFolder dir;
  writeText(dir.file("page.html"), "x");
  writeText(dir.file("keep"), "y");
  finishCore({dir.file("page.html"), ""});
  EXPECT_FALSE(std::filesystem::exists(dir.file("page.html")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("keep")));
}

}  // namespace
}  // namespace ostrel
