// Thumbnails of every picture format in the image set, made by ImageMagick,
// and pictures stored sideways (EXIF / TIFF orientation).
#include <gtest/gtest.h>

#include "backend/media/image_decode.h"
#include "backend/media/thumbnail_cache.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

bool convert(std::vector<std::string> args) {
  args.insert(args.begin(), "convert");
  ProcessOptions o;
  o.timeLimit = std::chrono::seconds(60);
  ProcessResult r = runProcess(args, o);
  if (!r.ok()) ADD_FAILURE() << "convert failed: " << r.error << "\n" << r.output;
  return r.ok();
}

DecodedImage thumbnailOf(const std::string& path, const std::string& out) {
  DecodedImage img;
  EXPECT_EQ(extractImageThumbnail(path, out), "") << path;
  const std::string bytes = readFile(out);
  EXPECT_EQ(decodeJpeg(view(bytes), img), "") << path;
  return img;
}

// Mean of a channel over a small square around (x, y).
int channelAt(const DecodedImage& img, int x, int y, int c) {
  int sum = 0, n = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int px = std::clamp(x + dx, 0, img.width - 1), py = std::clamp(y + dy, 0, img.height - 1);
      sum += img.rgb[(size_t(py) * size_t(img.width) + size_t(px)) * 3 + size_t(c)];
      ++n;
    }
  return sum / n;
}

// `jpeg` with an EXIF block that holds only an orientation, right after
// the start-of-image marker (big-endian TIFF layout, one IFD entry).
std::string withExifOrientation(const std::string& jpeg, int orientation) {
  const std::string tiff = std::string("MM\0*", 4) + put32(8) + std::string("\0\x01", 2) +
                           std::string("\x01\x12\0\x03", 4) + put32(1) +
                           std::string{'\0', char(orientation), '\0', '\0'} + put32(0);
  const std::string app1 = std::string("Exif\0\0", 6) + tiff;
  const uint32_t len = uint32_t(app1.size() + 2);
  return jpeg.substr(0, 2) + "\xff\xe1" + std::string{char(len >> 8), char(len)} + app1 + jpeg.substr(2);
}

// 400 x 200: red on the left half, blue on the right.
std::string halves(const TempDir& dir) {
  const std::string src = dir.file("halves.png");
  convert({"-size", "200x200", "xc:red", "-size", "200x200", "xc:blue", "+append", src});
  return src;
}

TEST(PictureFormats, EachBecomesAThumbnail) {
  TempDir dir;
  const std::string src = halves(dir);
  const struct {
    const char* file;
    std::vector<std::string> options;
  } cases[] = {
      {"a.bmp", {}},
      {"a32.bmp", {"-alpha", "on", "-define", "bmp:format=bmp4"}},
      {"a3.bmp", {"-define", "bmp:format=bmp3", "-type", "palette"}},
      {"a.gif", {}},
      {"anim.gif", {}},  // two frames below
      {"a.tif", {}},
      {"lzw.tiff", {"-compress", "lzw"}},
      {"a.webp", {}},
      {"lossless.webp", {"-define", "webp:lossless=true"}},
      {"named.jpg", {}},  // really a PNG
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(c.file);
    std::vector<std::string> args = {src};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (std::string(c.file) == "anim.gif") args = {src, "(", src, "-negate", ")"};
    args.push_back(std::string(c.file) == "named.jpg" ? "png:" + path : path);
    ASSERT_TRUE(convert(args)) << c.file;
    DecodedImage t = thumbnailOf(path, dir.file("t.jpg"));
    EXPECT_EQ(t.width, 320) << c.file;
    EXPECT_EQ(t.height, 160) << c.file;
    EXPECT_GT(channelAt(t, 40, 80, 0), 200) << c.file;   // red stays on the left
    EXPECT_LT(channelAt(t, 40, 80, 2), 60) << c.file;
    EXPECT_GT(channelAt(t, 280, 80, 2), 200) << c.file;  // blue on the right
    EXPECT_LT(channelAt(t, 280, 80, 0), 60) << c.file;
  }
}

TEST(PictureFormats, AnimatedWebpGivesItsFirstFrame) {
  TempDir dir;
  const std::string src = halves(dir);
  convert({src, "-flop", dir.file("flopped.png")});
  ASSERT_TRUE(ffmpeg({"-i", src, "-i", dir.file("flopped.png"), "-filter_complex", "[0][1]concat=n=2:v=1",
                      "-r", "2", "-loop", "0", dir.file("anim.webp")}));
  DecodedImage t = thumbnailOf(dir.file("anim.webp"), dir.file("t.jpg"));
  ASSERT_EQ(t.width, 320);
  EXPECT_GT(channelAt(t, 40, 80, 0), 200);
  EXPECT_GT(channelAt(t, 280, 80, 2), 200);
}

TEST(PictureFormats, StoredOrientationIsApplied) {
  // Tagged "right-top" (6): shown turned a quarter clockwise, so the left
  // (red) half ends up on top. Bottom-right (3) turns half way round.
  TempDir dir;
  const std::string src = halves(dir);
  const struct {
    const char* file;
    const char* orient;
    int value;  // the same as a number
    int w, h;
    int redX, redY, blueX, blueY;
  } cases[] = {
      {"side.jpg", "right-top", 6, 160, 320, 80, 40, 80, 280},
      {"side.tif", "right-top", 6, 160, 320, 80, 40, 80, 280},
      {"turned.jpg", "bottom-right", 3, 320, 160, 280, 80, 40, 80},
      {"left.tiff", "left-bottom", 8, 160, 320, 80, 280, 80, 40},
      {"upright.jpg", "top-left", 1, 320, 160, 40, 80, 280, 80},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(convert({src, "-orient", c.orient, dir.file(c.file)})) << c.file;
    if (std::string(c.file).ends_with(".jpg")) {
      // ImageMagick writes the tag into TIFF files only.
      writeFile(dir.file(c.file), withExifOrientation(readFile(dir.file(c.file)), c.value));
    }
    DecodedImage t = thumbnailOf(dir.file(c.file), dir.file("t.jpg"));
    ASSERT_EQ(t.width, c.w) << c.file;
    ASSERT_EQ(t.height, c.h) << c.file;
    EXPECT_GT(channelAt(t, c.redX, c.redY, 0), 200) << c.file;
    EXPECT_GT(channelAt(t, c.blueX, c.blueY, 2), 200) << c.file;
  }
}

TEST(PictureFormats, BrokenFilesFailQuietly) {
  TempDir dir;
  const std::string src = halves(dir);
  for (const char* f : {"a.bmp", "a.gif", "a.tif", "a.webp"}) {
    ASSERT_TRUE(convert({src, dir.file(f)}));
    const std::string whole = readFile(dir.file(f));
    for (size_t cut : {size_t(8), size_t(40)}) {
      DecodedImage img;
      const std::string part = whole.substr(0, cut);
      EXPECT_NE(decodeImageSniffed(view(part), img), "") << f << " cut at " << cut;
    }
    // Cut in the pixels: an error, or a picture of the stated size.
    DecodedImage img;
    const std::string half = whole.substr(0, whole.size() / 2);
    if (decodeImageSniffed(view(half), img).empty()) {
      EXPECT_EQ(img.rgb.size(), size_t(400) * 200 * 3) << f;
    }
  }
}

}  // namespace
}  // namespace ostrel
