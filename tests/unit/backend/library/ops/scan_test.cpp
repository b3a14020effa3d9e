#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "backend/library/library.h"
#include "backend/library/scan_walk.h"
#include "tests/unit/support/temp_dir.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

struct ScanFixture : ::testing::Test {
  TempDir store, tree;
  std::unique_ptr<Library> lib = Library::NewLibrary(store / "library.json");

  std::vector<std::string> paths() {
    std::vector<std::string> out;
    auto all = lib->GetAllMedia();
    for (const auto& m : *all) out.push_back(m.FilePath);
    return out;
  }
  std::string rel(const std::string& name) { return tree.path + "/" + name; }
};

}  // namespace

TEST_F(ScanFixture, AddsMediaInWalkOrderWithNameOnlyDetails) {
  tree.write("b.mp3", "12345");
  tree.write("a/x.mp3", "x");
  tree.write("a/clip.MKV", "vv");
  tree.write("c.txt", "not media");
  tree.write("track.mp3.part", "partial");
  tree.write("My_Song-Live.FLAC", "f");

  auto [count, err] = lib->ScanDirectoryFast(tree.path);
  EXPECT_EQ(err, "");
  EXPECT_EQ(count, 4);
  // Files and folders interleave by name: a/... before b.mp3, "M" before "a".
  EXPECT_EQ(paths(), (std::vector<std::string>{rel("My_Song-Live.FLAC"), rel("a/clip.MKV"),
                                               rel("a/x.mp3"), rel("b.mp3")}));
  auto all = *lib->GetAllMedia();
  EXPECT_EQ(all[0].ID, 1);
  EXPECT_EQ(all[3].ID, 4);
  EXPECT_EQ(lib->NextID, 5);

  const MediaFile& song = all[0];
  EXPECT_EQ(song.Title, "My Song Live");
  EXPECT_EQ(song.Artist, "Unknown Artist");
  EXPECT_EQ(song.Album, "Unknown Album");
  EXPECT_EQ(song.MediaType, "audio");
  EXPECT_EQ(song.Duration, 0);
  EXPECT_FALSE(song.DateAdded.empty());
  EXPECT_EQ(song.DateAdded, song.DateModified);
  EXPECT_EQ(all[1].MediaType, "video");
  EXPECT_EQ(all[3].FileSize, 5);
  EXPECT_EQ(all[3].Color, "#d65a00");  // title "b" = 98 -> palette index 8
}

TEST_F(ScanFixture, SecondScanAddsNothingAndDoesNotWrite) {
  tree.write("one.ogg", "1");
  EXPECT_EQ(lib->ScanDirectoryFast(tree.path).first, 1);
  ASSERT_TRUE(fs::exists(lib->FilePath()));
  fs::remove(lib->FilePath());
  EXPECT_EQ(lib->ScanDirectoryFast(tree.path).first, 0);
  EXPECT_FALSE(fs::exists(lib->FilePath()));

  // What the first scan saved loads back.
  tree.write("two.ogg", "2");
  EXPECT_EQ(lib->ScanDirectoryFast(tree.path).first, 1);
  auto again = Library::NewLibrary(lib->FilePath());
  EXPECT_EQ(again->GetAllMedia()->size(), 2u);
}

TEST_F(ScanFixture, NeverEntersHiddenAndToolFolders) {
  tree.write(".git/a.mp3", "");
  tree.write("node_modules/b.mp3", "");
  tree.write("__pycache__/c.mp3", "");
  tree.write("Node_Modules/d.mp3", "");
  tree.write("sub/.hidden/e.mp3", "");
  tree.write(".mp3", "");
  EXPECT_EQ(lib->ScanDirectoryFast(tree.path).first, 2);
  EXPECT_EQ(paths(), (std::vector<std::string>{rel(".mp3"), rel("Node_Modules/d.mp3")}));
  auto first = lib->GetAllMedia()->front();
  EXPECT_EQ(first.Title, "");
  EXPECT_EQ(first.Color, "#e10a17");

  for (const char* root : {".git", "node_modules"})
    EXPECT_EQ(lib->ScanDirectoryFast(tree / root).first, 0) << root;
}

TEST_F(ScanFixture, RootFormsAndMissingRoot) {
  tree.write("sub/a.mp3", "");
  EXPECT_EQ(lib->ScanDirectoryFast(tree / "absent"), (std::pair<int64_t, std::string>{0, ""}));
  EXPECT_EQ(lib->ScanDirectoryFast("").first, 0);
  // Doubled and trailing separators and "." elements do not reach the paths.
  EXPECT_EQ(lib->ScanDirectoryFast(tree.path + "//./sub/").first, 1);
  EXPECT_EQ(paths(), std::vector<std::string>{rel("sub/a.mp3")});
  // A media file given as the root is taken in under the path as given.
  std::string single = tree.write("solo.wav", "abc");
  EXPECT_EQ(lib->ScanDirectoryFast(single).first, 1);
  EXPECT_EQ(paths().back(), single);
  // Only folders are judged by their names: a hidden file given as the root counts.
  std::string hidden = tree.write(".hidden.ogg", "");
  EXPECT_EQ(lib->ScanDirectoryFast(hidden).first, 1);
  // A relative root gives relative paths, joined without "./".
  std::string old = fs::current_path();
  fs::current_path(tree / "sub");
  tree.write("sub/z.mp3", "");
  EXPECT_EQ(lib->ScanDirectoryFast(".").first, 2);  // a.mp3 is new under this spelling
  fs::current_path(old);
  EXPECT_EQ(paths().back(), "z.mp3");
  EXPECT_EQ(paths()[paths().size() - 2], "a.mp3");
}

TEST_F(ScanFixture, LinksFifosAndSocketsDoNotStopTheWalk) {
  tree.write("music/a.mp3", "aaaa");
  fs::create_directory_symlink(tree.path, tree / "music/loop");        // a loop
  fs::create_symlink(tree / "music/a.mp3", tree / "music/link.mp3");   // a link to a file
  fs::create_symlink(tree / "nowhere.mp3", tree / "music/dangling.mp3");
  ASSERT_EQ(mkfifo((tree / "music/pipe.mp3").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((tree / "music/pipe.txt").c_str(), 0644), 0);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock = tree / "music/sock.ogg";
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  auto [count, err] = lib->ScanDirectoryFast(tree.path);
  close(s);
  EXPECT_EQ(err, "");
  // Only regular files (links followed) with a media extension count: not
  // the FIFO, the socket or the link to nothing; the loop is not followed.
  EXPECT_EQ(paths(), (std::vector<std::string>{rel("music/a.mp3"), rel("music/link.mp3")}));
  EXPECT_EQ(lib->GetAllMedia()->at(1).FileSize, 4);  // the link's target size
}

TEST_F(ScanFixture, RootThatIsALinkToAFolderIsScanned) {
  tree.write("real/a.mp3", "");
  fs::create_directory_symlink(tree / "real", tree / "alias");
  EXPECT_EQ(lib->ScanDirectoryFast(tree / "alias").first, 1);
  EXPECT_EQ(paths(), std::vector<std::string>{rel("alias/a.mp3")});
}

TEST_F(ScanFixture, UnreadableFolderIsPassedOver) {
  tree.write("locked/a.mp3", "");
  tree.write("open/b.mp3", "");
  tree.write("open/sealed/c.mp3", "");
  chmod(tree.path.c_str(), 0755);
  chmod((tree / "locked").c_str(), 0);
  chmod((tree / "open/sealed").c_str(), 0311);  // can enter, cannot list
  int status = asUnprivileged([&] {
    auto own = Library::NewLibrary(tree / "unwritable/library.json");
    int64_t n = own->ScanDirectoryFast(tree.path).first;
    auto all = own->GetAllMedia();
    bool onlyOpen = all->size() == 1 && all->front().FilePath == rel("open/b.mp3");
    return int(n) + (onlyOpen ? 0 : 50);
  });
  EXPECT_EQ(status, 1);
}

TEST_F(ScanFixture, ConcurrentScansAddEachFileOnce) {
  for (int d = 0; d < 20; ++d)
    for (int f = 0; f < 20; ++f)
      tree.write("d" + std::to_string(d) + "/f" + std::to_string(f) + ".mp3", "");
  int64_t a = 0, b = 0;
  std::thread t1([&] { a = lib->ScanDirectoryFast(tree.path).first; });
  std::thread t2([&] { b = lib->ScanDirectoryFast(tree.path).first; });
  t1.join();
  t2.join();
  EXPECT_EQ(a + b, 400);
  EXPECT_EQ(lib->GetAllMedia()->size(), 400u);
  EXPECT_EQ(lib->NextID, 401);
}

TEST(CleanScanPath, Table) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"/a//b/", "/a/b"}, {"/a/./b/../c", "/a/c"}, {"/", "/"},   {"//", "/"},
               {"a/b", "a/b"},     {"./a", "a"},            {"..", ".."}, {"/..", "/"},
               {"a/../..", ".."},  {".", "."}};
  for (const auto& c : cases) EXPECT_EQ(cleanScanPath(c.in), c.want) << c.in;
}
