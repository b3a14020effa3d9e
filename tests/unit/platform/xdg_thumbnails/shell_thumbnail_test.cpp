// The desktop's picture of a file: its cached freedesktop thumbnail, and
// nothing else; under a cache folder of our own.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/shell_thumbnail.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

TempDir* cache = nullptr;

struct Rgb {
  int r, g, b;
};

Rgb centre(GdkPixbuf* p) {
  const guchar* px = gdk_pixbuf_get_pixels(p) + (gdk_pixbuf_get_height(p) / 2) * gdk_pixbuf_get_rowstride(p) +
                     (gdk_pixbuf_get_width(p) / 2) * gdk_pixbuf_get_n_channels(p);
  return {px[0], px[1], px[2]};
}

// The freedesktop thumbnail of `media` as the desktop stores it: a PNG named
// after the MD5 of the file's URI in the "large" folder.
void cacheThumbnail(const std::string& media, int width, int height) {
  GFile* file = g_file_new_for_path(media.c_str());
  char* uri = g_file_get_uri(file);
  char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string folder = *cache / "thumbnails/large";
  std::filesystem::create_directories(folder);
  GdkPixbuf* red = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(red, 0xdd2020ff);
  ASSERT_TRUE(gdk_pixbuf_save(red, (folder + "/" + md5 + ".png").c_str(), "png", nullptr,
                              "tEXt::Thumb::URI", uri, nullptr));
  g_object_unref(red);
  g_free(md5);
  g_free(uri);
  g_object_unref(file);
}

TEST(ShellThumbnail, TheCachedDesktopThumbnailFittedInto320) {
  TempDir media;
  const std::string video = media.write("clip with space.mp4", "not really a video");
  cacheThumbnail(video, 640, 360);
  const std::string thumb = media / "thumb.jpg";
  EXPECT_EQ(extractShellThumbnail(video, thumb), "");
  GdkPixbuf* got = gdk_pixbuf_new_from_file(thumb.c_str(), nullptr);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(got), 320);
  EXPECT_EQ(gdk_pixbuf_get_height(got), 180);
  Rgb c = centre(got);
  EXPECT_GT(c.r, 180);
  EXPECT_LT(c.g, 80);
  g_object_unref(got);
}

// The type icon would be a white square with a note on it: no picture of
// the song, so nothing is made and the page draws its own.
TEST(ShellThumbnail, WithoutOneNothingNotEvenTheTypeIcon) {
  TempDir media;
  const std::string song = media.write("song.mp3", std::string("ID3\x03\0\0\0\0\0\0", 10));
  const std::string thumb = media / "thumb.jpg";
  EXPECT_NE(extractShellThumbnail(song, thumb), "");
  EXPECT_FALSE(std::filesystem::exists(thumb));
}

TEST(ShellThumbnail, FailuresLeaveNoFile) {
  TempDir media;
  const std::string thumb = media / "thumb.jpg";
  EXPECT_EQ(extractShellThumbnail(media / "missing.mp4", thumb).rfind("query file: ", 0), 0u);
  EXPECT_EQ(extractShellThumbnail(std::string("/a\0b.mp4", 8), thumb), "invalid path: it holds a zero byte");
  const std::string song = media.write("song.mp3", "x");
  EXPECT_NE(extractShellThumbnail(song, media / "no/such/folder/thumb.jpg"), "");
  EXPECT_FALSE(std::filesystem::exists(thumb));
  EXPECT_FALSE(std::filesystem::exists(media / "no/such/folder/thumb.jpg"));
}

}  // namespace
}  // namespace ostrel

int main(int argc, char** argv) {
  // Before anything asks GLib for the user's cache folder.
  ostrel::cache = new TempDir;
  setenv("XDG_CACHE_HOME", ostrel::cache->path.c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  delete ostrel::cache;
  return status;
}
