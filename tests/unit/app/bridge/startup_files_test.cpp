#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/resources/resources.h"
#include "app/resources/temp_file.h"
#include "backend/util/atomic_file.h"

namespace ostrel {
namespace {

TEST(Resources, TheTwoPagesAndTheIconAreEmbedded) {
  auto page = embeddedFile("ui/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("<html"), std::string_view::npos);
  std::string onDisk;
  if (readWholeFile(std::string(OSTREL_SOURCE_DIR) + "/ui/index.html", onDisk)) {
    EXPECT_EQ(*page, onDisk);  // the build embeds the page as built
  }
  EXPECT_TRUE(embeddedFile("ui/mini.html"));
  EXPECT_TRUE(embeddedFile("ui/icon/ostrel.ico"));
  EXPECT_FALSE(embeddedFile("ui/other.html"));
}

TEST(TempFile, NamedByThePatternAndHoldingTheBytes) {
  std::string path = writeTempFile("ostrel-ui-*.html", "<p>hi</p>");
  ASSERT_FALSE(path.empty());
  std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_EQ(name.rfind("ostrel-ui-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 5), ".html");
  EXPECT_GT(name.size(), std::string("ostrel-ui-.html").size());
  std::string bytes;
  EXPECT_TRUE(readWholeFile(path, bytes));
  EXPECT_EQ(bytes, "<p>hi</p>");
  const std::string second = writeTempFile("ostrel-ui-*.html", "");
  EXPECT_NE(second, path);  // unique each time
  unlink(path.c_str());
  if (!second.empty()) unlink(second.c_str());
}

TEST(TempFile, UnwritableFolderGivesEmptyText) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/nonexistent/ostrel-test", 1);
  EXPECT_EQ(writeTempFile("ostrel-icon-*.ico", "x"), "");
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
}

TEST(TempFile, FileUrlEscapesEverythingButPlainBytesAndSlashes) {
  EXPECT_EQ(fileUrlFor("/tmp/ostrel-ui-ab12.html"), "file:///tmp/ostrel-ui-ab12.html");
  EXPECT_EQ(fileUrlFor("/tmp/a b#c?d%e"), "file:///tmp/a%20b%23c%3Fd%25e");
}

}  // namespace
}  // namespace ostrel
