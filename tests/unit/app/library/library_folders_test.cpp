#include "app/library/library_folders.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

class LibraryFoldersTest : public ::testing::Test {
 protected:
  TempDir dir;
  SettingsStore settings{dir / "settings.json"};
  std::vector<std::pair<std::string, bool>> told;

  void SetUp() override {
    setLibraryFolderListener([this](const std::string& f, bool added) { told.emplace_back(f, added); });
  }
  void TearDown() override { setLibraryFolderListener(nullptr); }
};

TEST_F(LibraryFoldersTest, RememberedOnceWithoutTrailingSlashesAndTheListenerTold) {
  rememberLibraryFolder(settings, "/music/");
  rememberLibraryFolder(settings, "/music");
  rememberLibraryFolder(settings, "/films//");
  rememberLibraryFolder(settings, "");
  EXPECT_EQ(libraryFolders(settings), (std::vector<std::string>{"/music", "/films"}));
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"/music", true}, {"/films", true}}));
  // Kept in the settings file too.
  EXPECT_EQ(libraryFolders(SettingsStore(dir / "settings.json")), libraryFolders(settings));
}

TEST_F(LibraryFoldersTest, ForgettingSaysWhetherTheFolderWasThere) {
  rememberLibraryFolder(settings, "/music");
  EXPECT_FALSE(forgetLibraryFolder(settings, "/elsewhere"));
  EXPECT_TRUE(forgetLibraryFolder(settings, "/music/"));
  EXPECT_FALSE(forgetLibraryFolder(settings, "/music"));
  EXPECT_TRUE(libraryFolders(settings).empty());
  EXPECT_EQ(told.back(), std::make_pair(std::string("/music"), false));
}

TEST_F(LibraryFoldersTest, AClearedListenerHearsNothing) {
  setLibraryFolderListener(nullptr);
  rememberLibraryFolder(settings, "/music");
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(libraryFolders(settings).size(), 1u);
}

TEST_F(LibraryFoldersTest, ThePagesSettingsKeepTheHostsList) {
  rememberLibraryFolder(settings, "/music");
  Settings page = settings.get();
  page.LibraryFolders = {"/from/the/page"};
  keepLibraryFolders(settings.get(), page);
  EXPECT_EQ(page.LibraryFolders, (std::vector<std::string>{"/music"}));
}

}  // namespace
}  // namespace ostrel
