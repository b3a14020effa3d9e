#include "app/library/library_upkeep.h"

#include <algorithm>
#include <cstdio>

#include "app/library/library_folders.h"
#include "tests/unit/app/library/library_fixture.h"

namespace ostrel {
namespace {

class LibraryUpkeepTest : public LibraryFixture {
 protected:
  void TearDown() override { setLibraryFolderListener(nullptr); }

  // A remembered folder where, since the last run, kept.mp3 stayed,
  // gone.mp3 went and new.mp3 came. The ids of kept and gone.
  std::vector<int64_t> changedWhileClosed() {
    std::vector<int64_t> id = scan({"kept.mp3", "gone.mp3"});
    rememberLibraryFolder(settings, dir / "music");
    std::remove((dir / "music/gone.mp3").c_str());
    dir.write("music/new.mp3", "not really audio");
    return id;
  }
};

bool saysUnavailable(const std::string& s) { return s.find("window.onMediaAvailability") != std::string::npos; }

TEST_F(LibraryUpkeepTest, StartUpTakesInNewFilesAndMarksMissingOnes) {
  std::vector<int64_t> id = changedWhileClosed();

  LibraryUpkeep upkeep(*lib, settings, tasks, queue, thumbnails);
  upkeep.start();
  ASSERT_TRUE(waitForScript(saysUnavailable));
  EXPECT_EQ(upkeep.unavailable(), std::vector<int64_t>{id[1]});
  EXPECT_EQ(lib->GetMediaByPaths({dir / "music/new.mp3"}).size(), 1u);
  EXPECT_TRUE(waitForScript([](const std::string& s) { return s.find("window.reloadLibrary") != std::string::npos; }));
  upkeep.stop();
  tasks.shutdown();
}

TEST_F(LibraryUpkeepTest, TheStartUpCatchUpWaitsToBeAskedAndRunsOnce) {
  std::vector<int64_t> id = changedWhileClosed();

  LibraryUpkeep upkeep(*lib, settings, tasks, queue, thumbnails);
  upkeep.followFolders();  // what the player does before its page is up
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(upkeep.unavailable().empty());
  EXPECT_TRUE(lib->GetMediaByPaths({dir / "music/new.mp3"}).empty());
  upkeep.catchUpInBackground();
  upkeep.catchUpInBackground();  // the page's word and the fallback timer both ask
  ASSERT_TRUE(waitForScript(saysUnavailable));
  EXPECT_EQ(upkeep.unavailable(), std::vector<int64_t>{id[1]});
  EXPECT_EQ(lib->GetMediaByPaths({dir / "music/new.mp3"}).size(), 1u);
  upkeep.stop();
  tasks.shutdown();
  auto scripts = scriptsNow();
  EXPECT_EQ(std::count_if(scripts.begin(), scripts.end(), saysUnavailable), 1);
}

// Waits (at most 2 s) until the unavailable list is `want`.
bool unavailableBecomes(LibraryUpkeep& upkeep, const std::vector<int64_t>& want) {
  for (int i = 0; i < 200; ++i) {
    if (upkeep.unavailable() == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(LibraryUpkeepTest, WatchedFoldersMarkRemovalsUntilTheFolderIsForgotten) {
  std::vector<int64_t> id = scan({"a.mp3", "b.mp3"});
  rememberLibraryFolder(settings, dir / "music");
  LibraryUpkeep upkeep(*lib, settings, tasks, queue, thumbnails);
  upkeep.start();
  ASSERT_TRUE(waitForScript(saysUnavailable));
  std::remove((dir / "music/a.mp3").c_str());
  EXPECT_TRUE(unavailableBecomes(upkeep, {id[0]}));
  forgetLibraryFolder(settings, dir / "music");
  std::remove((dir / "music/b.mp3").c_str());
  EXPECT_FALSE(unavailableBecomes(upkeep, {id[0], id[1]}));
  upkeep.stop();
  tasks.shutdown();
}

TEST_F(LibraryUpkeepTest, StoppedItFollowsTheFolderListNoMoreAndGoesBeforeTheLibrary) {
  std::vector<int64_t> id = scan({"b.mp3"});
  auto upkeep = std::make_unique<LibraryUpkeep>(*lib, settings, tasks, queue, thumbnails);
  upkeep->start();
  ASSERT_TRUE(waitForScript(saysUnavailable));
  upkeep->stop();
  upkeep->stop();  // a second stop is harmless
  // A folder remembered now reaches no watch: the listener is gone.
  rememberLibraryFolder(settings, dir / "music");
  std::remove((dir / "music/b.mp3").c_str());
  EXPECT_FALSE(unavailableBecomes(*upkeep, {id[0]}));
  tasks.shutdown();
  upkeep.reset();
  EXPECT_EQ(lib->GetAllMedia()->size(), 1u);
}

}  // namespace
}  // namespace ostrel
