// Decoding, the Catmull-Rom scaler, the thumbnail size rule and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>

#include "backend/media/image_decode.h"
#include "backend/media/image_scale.h"
#include "backend/media/image_thumb.h"
#include "backend/media/thumbnail_cache.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

DecodedImage decodeFile(const std::string& path) {
  const std::string bytes = readFile(path);
  DecodedImage img;
  EXPECT_EQ(decodeImageSniffed(view(bytes), img), "") << path;
  return img;
}

DecodedImage gradient(int w, int h) {
  DecodedImage img;
  img.width = img.fullWidth = w;
  img.height = img.fullHeight = h;
  img.rgb.resize(size_t(w) * size_t(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      p[0] = uint8_t(x * 255 / std::max(1, w - 1));
      p[1] = uint8_t(y * 255 / std::max(1, h - 1));
      p[2] = 128;
    }
  return img;
}

TEST(CatmullRom, KernelValues) {
  const struct { double t, w; } cases[] = {
      {0, 1}, {0.5, 0.5625}, {1, 0}, {1.5, -0.0625}, {2, 0}, {3, 0}, {-0.5, 0.5625},
  };
  for (const auto& c : cases) EXPECT_NEAR(catmullRomWeight(c.t), c.w, 1e-12) << c.t;
}

TEST(SaveThumb, SizeRule) {
  const struct { int w, h, tw, th; } cases[] = {
      {1000, 500, 320, 160}, {333, 1000, 106, 320}, {321, 10, 320, 9},  {300, 200, 300, 200},
      {4000, 3000, 320, 240}, {200, 200, 200, 200}, {320, 320, 320, 320}, {10000, 1, 320, 1},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(thumbnailSize(c.w, c.h), std::make_pair(c.tw, c.th)) << c.w << "x" << c.h;
    const std::string out = dir.file("t.jpg");
    ASSERT_EQ(saveThumb(gradient(c.w, c.h), out), "");
    DecodedImage back = decodeFile(out);
    EXPECT_EQ(back.width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(back.height, c.th) << c.w << "x" << c.h;
  }
}

TEST(SaveThumb, ScalingKeepsFlatColourAndGradients) {
  DecodedImage flat = gradient(1000, 700);
  for (size_t i = 0; i < flat.rgb.size(); ++i) flat.rgb[i] = uint8_t(90 + i % 3 * 40);
  DecodedImage small = scaleCatmullRom(flat, 320, 224);
  for (size_t i = 0; i < small.rgb.size(); ++i) ASSERT_EQ(small.rgb[i], flat.rgb[i % 3]) << i;

  DecodedImage g = scaleCatmullRom(gradient(1000, 700), 320, 224);
  for (int x = 1; x < 320; ++x) ASSERT_GE(g.rgb[size_t(x) * 3], g.rgb[size_t(x - 1) * 3]) << x;
  EXPECT_LE(g.rgb[0], 3);
  EXPECT_GE(g.rgb[319 * 3], 252);
}

class Pictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    makePicture(dir_->file("big.jpg"), 4000, 3000);
    makePicture(dir_->file("square.png"), 2000, 2000);
    makePicture(dir_->file("small.jpg"), 200, 200);
  }
  static void TearDownTestSuite() { delete dir_; }
  static TempDir* dir_;
};
TempDir* Pictures::dir_ = nullptr;

TEST_F(Pictures, CoversBecomeThumbnailsOfTheRightSize) {
  const struct { const char* name; int w, h; } cases[] = {
      {"big.jpg", 320, 240}, {"square.png", 320, 320}, {"small.jpg", 200, 200}};
  for (const auto& c : cases) {
    const std::string bytes = readFile(dir_->file(c.name));
    const std::string out = dir_->file(std::string("thumb-") + c.name + ".jpg");
    ASSERT_EQ(writeArtThumbnail(view(bytes), out), "") << c.name;
    DecodedImage t = decodeFile(out);
    EXPECT_EQ(t.width, c.w) << c.name;
    EXPECT_EQ(t.height, c.h) << c.name;
  }
}

TEST_F(Pictures, ShrinkingInTheDecoderChangesLittle) {
  // The DCT-scaled decode feeds the scaler a smaller picture; the thumbnail
  // must look the same as one made from the full-size decode.
  const std::string bytes = readFile(dir_->file("big.jpg"));
  DecodedImage quick, full;
  ASSERT_EQ(decodeJpeg(view(bytes), quick, kThumbSide), "");
  ASSERT_EQ(decodeJpeg(view(bytes), full, 0), "");
  EXPECT_LT(quick.width, full.width);
  EXPECT_GE(quick.width, 640);
  EXPECT_GE(quick.height, 480);
  EXPECT_EQ(quick.fullWidth, 4000);
  DecodedImage a = scaleCatmullRom(quick, 320, 240), b = scaleCatmullRom(full, 320, 240);
  double diff = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) diff += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  EXPECT_LT(diff / double(a.rgb.size()), 4.0);
}

// ---- bad input ----

uint32_t crc32(const std::string& s) {
  uint32_t c = 0xffffffffu;
  for (unsigned char ch : s) {
    c ^= ch;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string pngChunk(const std::string& type, const std::string& data) {
  return put32(uint32_t(data.size())) + type + data + put32(crc32(type + data));
}

std::string pngHeaderOnly(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         pngChunk("IHDR", put32(w) + put32(h) + std::string("\x08\x02\x00\x00\x00", 5)) +
         pngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
}

// A real JPEG whose frame header claims w x h.
std::string withJpegSize(std::string jpeg, uint16_t w, uint16_t h) {
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (uint8_t(jpeg[i]) == 0xff && (uint8_t(jpeg[i + 1]) == 0xc0 || uint8_t(jpeg[i + 1]) == 0xc2)) {
      jpeg[i + 5] = char(h >> 8), jpeg[i + 6] = char(h);
      jpeg[i + 7] = char(w >> 8), jpeg[i + 8] = char(w);
      break;
    }
  }
  return jpeg;
}

TEST_F(Pictures, BadInputEndsAsAnErrorQuickly) {
  const std::string jpeg = readFile(dir_->file("small.jpg"));
  const std::string png = readFile(dir_->file("square.png"));
  const struct { const char* name; std::string bytes; } cases[] = {
      {"empty", ""},
      {"garbage", std::string(1000, 'x')},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
      {"jpeg magic only", jpeg.substr(0, 3)},
      {"png cut in half", png.substr(0, png.size() / 2)},
      {"png 30000 x 30000", pngHeaderOnly(30000, 30000)},
      {"png 1 x 2^31", pngHeaderOnly(1, 0x7fffffff)},
      {"jpeg 30000 x 30000", withJpegSize(jpeg, 30000, 30000)},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    DecodedImage img;
    EXPECT_NE(decodeImageSniffed(view(c.bytes), img, kThumbSide), "") << c.name;
    EXPECT_TRUE(img.rgb.empty()) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
  }
}

TEST_F(Pictures, TwentyMegabyteCoverStillMakesAThumbnail) {
  std::string cover = readFile(dir_->file("big.jpg"));
  cover.resize(20u << 20, '\0');  // trailing bytes after the end-of-image marker
  const std::string out = dir_->file("big20.jpg");
  EXPECT_EQ(writeArtThumbnail(view(cover), out), "");
  EXPECT_EQ(decodeFile(out).width, 320);
}

TEST(Decode, TransparencyTurnsBlackAndPaletteAndGreyWork) {
  TempDir dir;
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=white@0.0:s=16x16,format=rgba", "-frames:v",
                      "1", dir.file("clear.png")}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=white:s=16x16,format=gray", "-frames:v", "1",
                      dir.file("grey.png")}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=16x16,format=pal8", "-frames:v", "1",
                      dir.file("pal.png")}));
  DecodedImage clear = decodeFile(dir.file("clear.png"));
  DecodedImage grey = decodeFile(dir.file("grey.png"));
  DecodedImage pal = decodeFile(dir.file("pal.png"));
  ASSERT_EQ(clear.rgb.size(), 16u * 16 * 3);
  EXPECT_EQ(clear.rgb[0], 0);
  EXPECT_EQ(grey.rgb.size(), 16u * 16 * 3);
  EXPECT_GT(grey.rgb[0], 200);  // white, possibly in video range
  EXPECT_EQ(grey.rgb[0], grey.rgb[1]);
  EXPECT_EQ(grey.rgb[1], grey.rgb[2]);
  ASSERT_EQ(pal.rgb.size(), 16u * 16 * 3);
  EXPECT_GT(pal.rgb[0], 200);
  EXPECT_LT(pal.rgb[1], 60);
}

TEST(ImageFiles, ContentPicksTheDecoder) {
  TempDir dir;
  makePicture(dir.file("real.png"), 64, 64);
  makePicture(dir.file("real.gif"), 64, 64);
  writeFile(dir.file("png-really.gif"), readFile(dir.file("real.png")));
  writeFile(dir.file("png-named.jpg"), readFile(dir.file("real.png")));
  writeFile(dir.file("empty.jpg"), "");
  ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);  // must not block
  const struct { const char* name; bool ok; } cases[] = {
      {"real.png", true},         {"png-really.gif", true}, {"real.gif", true},
      {"png-named.jpg", true},    {"empty.jpg", false},     {"missing.png", false},
      {"pipe.png", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(extractImageThumbnail(dir.file(c.name), dir.file("out.jpg")).empty(), c.ok) << c.name;
  }
}

}  // namespace
}  // namespace ostrel
