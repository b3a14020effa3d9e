// ExtractEmbeddedArt over real files made by ffmpeg (MP3 with ID3v2.3 and
// 2.4, FLAC, Ogg Vorbis, Opus, M4A) and the FLAC, MP4 and Ogg parsers over
// hand-built buffers for the layouts ffmpeg does not write.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "backend/media/cover_art.h"
#include "backend/media/cover_art_parsers.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

std::string art(const std::string& path) {
  std::vector<std::byte> v = ExtractEmbeddedArt(path);
  return str(v);
}

class GeneratedFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string cover = makePicture(dir_->file("cover.jpg"), 64, 48);
    cover_ = readFile(cover);
    const std::string comment =
        "METADATA_BLOCK_PICTURE=" + base64(flacPictureBody("image/jpeg", "front", cover_));
    makeAudio(dir_->file("v23.mp3"), cover, {"-c:a", "libmp3lame", "-id3v2_version", "3"});
    makeAudio(dir_->file("v24.mp3"), cover, {"-c:a", "libmp3lame", "-id3v2_version", "4"});
    makeAudio(dir_->file("plain.mp3"), "", {"-c:a", "libmp3lame"});
    makeAudio(dir_->file("song.flac"), cover, {"-c:a", "flac"});
    makeAudio(dir_->file("song.m4a"), cover, {"-c:a", "aac"});
    makeAudio(dir_->file("song.ogg"), "", {"-c:a", "libvorbis", "-metadata", comment});
    makeAudio(dir_->file("song.opus"), "", {"-c:a", "libopus", "-metadata", comment});
    makeAudio(dir_->file("song.wav"), "", {});
    // A cover of tens of kilobytes spans several Ogg pages.
    const std::string bigCover = makePicture(dir_->file("big.png"), 160, 120, true);
    bigCover_ = readFile(bigCover);
    makeAudio(dir_->file("bigcover.ogg"), "",
              {"-c:a", "libvorbis", "-metadata",
               "METADATA_BLOCK_PICTURE=" + base64(flacPictureBody("image/png", "", bigCover_))});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string copyAs(const std::string& from, const std::string& to) {
    writeFile(dir_->file(to), readFile(dir_->file(from)));
    return dir_->file(to);
  }
  static TempDir* dir_;
  static std::string cover_;
  static std::string bigCover_;
};
TempDir* GeneratedFiles::dir_ = nullptr;
std::string GeneratedFiles::cover_;
std::string GeneratedFiles::bigCover_;

TEST_F(GeneratedFiles, EachContainerYieldsTheCoverBytesExactly) {
  for (const char* name : {"v23.mp3", "v24.mp3", "song.flac", "song.m4a", "song.ogg", "song.opus"}) {
    EXPECT_TRUE(art(dir_->file(name)) == cover_) << name;
  }
  EXPECT_GT(bigCover_.size(), 20000u);
  EXPECT_TRUE(art(dir_->file("bigcover.ogg")) == bigCover_);
  // The MP4 parser serves .mp4 and .mov too, and case does not matter.
  EXPECT_TRUE(art(copyAs("song.m4a", "clip.MOV")) == cover_);
  EXPECT_TRUE(art(copyAs("song.m4a", "clip.mp4")) == cover_);
  EXPECT_TRUE(art(copyAs("v23.mp3", "LOUD.MP3")) == cover_);
}

TEST_F(GeneratedFiles, NothingWithoutAPictureOrAParser) {
  EXPECT_EQ(art(dir_->file("plain.mp3")), "");
  EXPECT_EQ(art(dir_->file("song.wav")), "");
  // Raw AAC streams carry ID3v2 tags as MP3 does; under other names an
  // MP3 with a cover stays unread.
  EXPECT_EQ(art(copyAs("v23.mp3", "same.aac")), cover_);
  EXPECT_EQ(art(copyAs("v23.mp3", "same.wma")), "");
  EXPECT_EQ(art(copyAs("v23.mp3", "noext")), "");
  writeFile(dir_->file("empty.mp3"), "");
  EXPECT_EQ(art(dir_->file("empty.mp3")), "");
  EXPECT_EQ(art(dir_->file("missing.flac")), "");
  EXPECT_EQ(art(dir_->path()), "");  // a folder named like nothing we parse
  std::filesystem::create_directory(dir_->file("folder.m4a"));
  EXPECT_EQ(art(dir_->file("folder.m4a")), "");
  ASSERT_EQ(::mkfifo(dir_->file("pipe.mp3").c_str(), 0600), 0);  // must not block
  EXPECT_EQ(art(dir_->file("pipe.mp3")), "");
}

// ---- FLAC ----

std::string flacBlock(int type, bool last, const std::string& body) {
  return std::string(1, char(type | (last ? 0x80 : 0))) + put24(uint32_t(body.size())) + body;
}

TEST(Flac, PictureBlockWalk) {
  const std::string pic = "picture-bytes";
  const std::string picture = flacBlock(6, true, flacPictureBody("image/png", "d", pic));
  const std::string info = std::string(34, 'i');
  struct {
    const char* name;
    std::string buf;
    std::string want;
  } cases[] = {
      {"picture after streaminfo", "fLaC" + flacBlock(0, false, info) + picture, pic},
      {"picture after the last block", "fLaC" + flacBlock(0, true, info) + picture, ""},
      {"block longer than the buffer", "fLaC" + flacBlock(0, false, info).substr(0, 20), ""},
      {"wrong magic", "fLaX" + picture, ""},
      {"only the magic", "fLaC", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(str(flacPicture(view(c.buf))), c.want) << c.name;
}

TEST(Flac, PictureBodyLengthsAreChecked) {
  const std::string body = flacPictureBody("image/jpeg", "desc", "0123456789");
  EXPECT_EQ(str(flacPictureData(view(body))), "0123456789");
  for (size_t n = 0; n < body.size(); ++n) {
    std::vector<char> copy(body.begin(), body.begin() + long(n));
    EXPECT_EQ(str(flacPictureData({reinterpret_cast<const std::byte*>(copy.data()), n})), "") << n;
  }
  std::string huge = body;
  huge.replace(4, 4, put32(0xffffffffu));  // MIME length far past the end
  EXPECT_EQ(str(flacPictureData(view(huge))), "");
}

// ---- Ogg ----

TEST(Ogg, StrictBase64) {
  struct {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"TWFu", true, "Man"},  {"TWE=", true, "Ma"},    {"TQ==", true, "M"},
      {"TW\r\nFu", true, "Man"}, {"", true, ""},       {"TWF", false, ""},
      {"TQ=", false, ""},     {"T===", false, ""},     {"TQ==TWFu", false, ""},
      {"TW Fu", false, ""},   {"TW-u", false, ""},     {"====", false, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::byte> out;
    EXPECT_EQ(decodeBase64Strict(c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(str(out), c.out) << c.in;
    }
  }
}

TEST(Ogg, CommentSearch) {
  const std::string b64 = base64(flacPictureBody("image/jpeg", "", "JPEGDATA"));
  struct {
    const char* name;
    std::string buf;
    std::string want;
  } cases[] = {
      {"ended by a zero byte", "OggS..." + std::string("METADATA_BLOCK_PICTURE=") + b64 +
                                   std::string(1, '\0') + "junk", "JPEGDATA"},
      {"ended by the buffer", "METADATA_BLOCK_PICTURE=" + b64, "JPEGDATA"},
      {"key is case-sensitive", "metadata_block_picture=" + b64, ""},
      {"bad base64", "METADATA_BLOCK_PICTURE=" + b64 + "!", ""},
      {"empty value", "METADATA_BLOCK_PICTURE=" + std::string(1, '\0'), ""},
      {"not a picture block", "METADATA_BLOCK_PICTURE=" + base64("short"), ""},
      {"bounded by its comment length",
       std::string("\x03vorbis", 7) + std::string(1, char(23 + b64.size())) + std::string(3, '\0') +
           "METADATA_BLOCK_PICTURE=" + b64 + "\x1d" + std::string(3, '\0') + "ENCODER=x\x01",
       "JPEGDATA"},
  };
  for (const auto& c : cases) {
    std::vector<std::byte> storage;
    EXPECT_EQ(str(oggPicture(view(c.buf), storage)), c.want) << c.name;
  }
}

// ---- MP4 ----

std::string box(const std::string& type, const std::string& body) {
  return put32(uint32_t(8 + body.size())) + type + body;
}
std::string box64(const std::string& type, const std::string& body) {
  return put32(1) + type + put64(16 + body.size()) + body;
}
std::string covrPath(const std::string& pic) {
  const std::string data = box("data", put32(13) + put32(0) + pic);
  return box("udta", box("meta", put32(0) + box("hdlr", std::string(25, '\0')) +
                                      box("ilst", box("covr", data))));
}

TEST(Mp4, BoxWalk) {
  const std::string pic = "PNGDATA";
  const std::string ftyp = box("ftyp", "M4A " + put32(0) + "isom");
  struct {
    const char* name;
    std::string buf;
    std::string want;
  } cases[] = {
      {"moov after ftyp", ftyp + box("moov", box("mvhd", std::string(100, '\0')) + covrPath(pic)), pic},
      {"64-bit moov size", ftyp + box64("moov", covrPath(pic)), pic},
      {"64-bit box before moov", box64("free", "xx") + box("moov", covrPath(pic)), pic},
      {"only the first moov counts", box("moov", box("mvhd", "")) + box("moov", covrPath(pic)), ""},
      {"covr with only a header", box("moov", box("udta", box("meta", put32(0) + box("ilst", box("covr", box("data", put32(0) + put32(0))))))), ""},
      {"size zero stops the walk", put32(0) + "free" + box("moov", covrPath(pic)), ""},
      {"box past the end", ftyp + put32(1000) + "moov" + covrPath(pic), ""},
      {"size below its header", put32(4) + "free" + box("moov", covrPath(pic)), ""},
      {"64-bit size above int64", put32(1) + "moov" + put64(~0ull) + covrPath(pic), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(str(mp4Covr(view(c.buf))), c.want) << c.name;
}

// A file of more than 32 MiB whose moov follows the media data, as a muxer
// without "faststart" writes it. The media data is a hole in a sparse file,
// so the test writes a few hundred bytes, not 33 MiB.
void writeMdatFirst(const std::string& path, bool mdat64, const std::string& pic) {
  const uint64_t mdatSize = (uint64_t(33) << 20) + 12345;
  const std::string ftyp = box("ftyp", "M4A " + put32(0) + "isom");
  const std::string mdatHeader = mdat64 ? put32(1) + "mdat" + put64(mdatSize) : put32(uint32_t(mdatSize)) + "mdat";
  const std::string moov = box("moov", box("mvhd", std::string(100, '\0')) + covrPath(pic));
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, ftyp.data(), ftyp.size(), 0), ssize_t(ftyp.size()));
  ASSERT_EQ(::pwrite(fd, mdatHeader.data(), mdatHeader.size(), off_t(ftyp.size())), ssize_t(mdatHeader.size()));
  const off_t moovAt = off_t(ftyp.size() + mdatSize);
  ASSERT_EQ(::pwrite(fd, moov.data(), moov.size(), moovAt), ssize_t(moov.size()));
  ::close(fd);
}

TEST(Mp4, MoovAfterMediaDataBeyondTheHeadRead) {
  TempDir dir;
  const std::string pic = std::string("\xff\xd8\xff", 3) + "cover at the end";
  writeMdatFirst(dir.file("late.m4a"), false, pic);
  writeMdatFirst(dir.file("late64.m4a"), true, pic);
  EXPECT_GT(std::filesystem::file_size(dir.file("late.m4a")), uint64_t(32) << 20);
  EXPECT_EQ(art(dir.file("late.m4a")), pic);
  EXPECT_EQ(art(dir.file("late64.m4a")), pic);
}

TEST(Mp4, TwentyMegabyteCover) {
  // Found whole in an M4A (within the 32 MiB head); in an MP3 it lies past
  // the 16 MiB head read, so the frame runs past the bytes held: nothing.
  TempDir dir;
  std::string big(20u << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 2654435761u) >> 13);
  writeFile(dir.file("big.m4a"), box("ftyp", "M4A ") + box("moov", covrPath(big)));
  EXPECT_EQ(art(dir.file("big.m4a")), big);
  const std::string apic = std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + "\x03" +
                           std::string(1, '\0') + big;
  writeFile(dir.file("big.mp3"), "ID3" + std::string("\x03\0\0", 3) + synchsafe(uint32_t(apic.size() + 10)) +
                                     "APIC" + put32(uint32_t(apic.size())) + std::string(2, '\0') + apic);
  EXPECT_EQ(art(dir.file("big.mp3")), "");
}

}  // namespace
}  // namespace ostrel
