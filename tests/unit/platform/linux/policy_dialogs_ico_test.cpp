#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/linux/dialogs.h"
#include "platform/linux/ico_images.h"
#include "platform/linux/render_mode.h"
#include "platform/linux/webkit_policy.h"

namespace ostrel::gtkhost {
namespace {

TEST(Navigation, OnlyThePageItselfOrItsFragments) {
  const std::string page = "file:///tmp/ostrel-ui-ab12.html";
  EXPECT_TRUE(isSameDocument(page, page));
  EXPECT_TRUE(isSameDocument(page + "#queue", page));
  EXPECT_FALSE(isSameDocument(page + "x", page));
  EXPECT_FALSE(isSameDocument(page + "?q=1", page));
  EXPECT_FALSE(isSameDocument("file:///tmp/ostrel-ui-ab1", page));
  EXPECT_FALSE(isSameDocument("https://example.org/", page));
}

TEST(Navigation, ExternalSchemes) {
  for (const char* yes : {"https://x.org/", "HTTP://x.org", "mailto:a@b.c"})
    EXPECT_TRUE(isExternalScheme(yes)) << yes;
  for (const char* no : {"file:///etc/passwd", "javascript:alert(1)", "httpx://a", "http",
                         "ftp://a", "data:text/html,x", ""})
    EXPECT_FALSE(isExternalScheme(no)) << no;
}

// A GPU only where a render node can be opened and software GL was not
// asked for.
TEST(RenderMode, GpuNeedsAnOpenableRenderNode) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ostrel-dri-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto node = [&](const std::string& dir, const std::string& name, fs::perms perms) {
    fs::create_directories(root / dir);
    std::ofstream(root / dir / name).put('x');
    fs::permissions(root / dir / name, perms);
  };
  node("render", "renderD128", fs::perms::owner_read | fs::perms::owner_write);
  node("card-only", "card0", fs::perms::owner_read | fs::perms::owner_write);
  node("read-only", "renderD128", fs::perms::owner_read);
  fs::create_directories(root / "empty");
  const bool root_user = ::geteuid() == 0;  // root may open a read-only node anyway
  struct Case {
    const char* dir;
    const char* software;
    bool gpu;
  } cases[] = {
      {"render", nullptr, true},     {"render", "", true},       {"render", "0", true},
      {"render", "1", false},        {"render", "true", false},  {"card-only", nullptr, false},
      {"empty", nullptr, false},     {"missing", nullptr, false},
      {"read-only", nullptr, root_user},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gpuAvailable((root / c.dir).string(), c.software), c.gpu)
        << c.dir << " software=" << (c.software ? c.software : "(unset)");
  }
  fs::remove_all(root);
}

// Without a GPU the engine paints on the CPU and GTK buffers frames in its
// own memory; what the environment already chose stays; with a GPU nothing
// is chosen.
TEST(RenderMode, SoftwarePaintingIsChosenOnlyWithoutAGpuAndNeverOverrides) {
  struct Case {
    bool gpu;
    const char* cpuBefore;
    const char* gtkBefore;
    const char* cpuAfter;
    const char* gtkAfter;
  } cases[] = {
      {false, nullptr, nullptr, "1", "image"},
      {false, "0", "similar", "0", "similar"},
      {false, nullptr, "similar", "1", "similar"},
      {true, nullptr, nullptr, nullptr, nullptr},
  };
  const auto setOrClear = [](const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  const auto read = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "(unset)");
  };
  for (const Case& c : cases) {
    setOrClear("WEBKIT_SKIA_ENABLE_CPU_RENDERING", c.cpuBefore);
    setOrClear("GDK_RENDERING", c.gtkBefore);
    paintOnCpuWithoutGpu(c.gpu);
    EXPECT_EQ(read("WEBKIT_SKIA_ENABLE_CPU_RENDERING"), c.cpuAfter ? c.cpuAfter : "(unset)");
    EXPECT_EQ(read("GDK_RENDERING"), c.gtkAfter ? c.gtkAfter : "(unset)");
  }
  ::unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  ::unsetenv("GDK_RENDERING");
}

TEST(FilterPattern, CaseInsensitiveAndAllFiles) {
  EXPECT_EQ(caseInsensitivePattern("*.mp3"), "*.[mM][pP]3");
  EXPECT_EQ(caseInsensitivePattern("*.3gp"), "*.3[gG][pP]");
  EXPECT_EQ(caseInsensitivePattern("*.*"), "*");
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IcoDirectory, TheApplicationIconHasFourPngSizes) {
  const auto bytes = readFile(std::string(OSTREL_SOURCE_DIR) + "/ui/icon/ostrel.ico");
  const auto images = readIcoDirectory(bytes);
  ASSERT_EQ(images.size(), 4u);
  const int sizes[] = {16, 32, 48, 256};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(images[i].width, sizes[i]);
    EXPECT_EQ(images[i].height, sizes[i]);
    EXPECT_TRUE(images[i].png);
  }
}

TEST(IcoDirectory, MalformedInputGivesNoImagesOutsideTheBytes) {
  std::vector<uint8_t> ico = {0, 0, 1, 0, 2, 0};  // claims two entries
  // Entry 1: 16x16, 4 bytes at offset 38 (in range). Entry 2: past the end.
  const uint8_t e1[16] = {16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 38, 0, 0, 0};
  const uint8_t e2[16] = {0, 0, 0, 0, 1, 0, 32, 0, 0xff, 0xff, 0, 0, 38, 0, 0, 0};
  ico.insert(ico.end(), e1, e1 + 16);
  ico.insert(ico.end(), e2, e2 + 16);
  ico.insert(ico.end(), {1, 2, 3, 4});
  auto images = readIcoDirectory(ico);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].bytes.size(), 4u);
  EXPECT_FALSE(images[0].png);

  EXPECT_TRUE(readIcoDirectory({}).empty());
  ico.resize(20);  // directory cut short
  EXPECT_TRUE(readIcoDirectory(ico).empty());
  const std::vector<uint8_t> notIco = {0x89, 'P', 'N', 'G', 0, 0};
  EXPECT_TRUE(readIcoDirectory(notIco).empty());
}

}  // namespace
}  // namespace ostrel::gtkhost
