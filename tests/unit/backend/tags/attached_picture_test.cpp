// Covers our own parsers cannot find, read by the tag worker through
// libavformat: a QuickTime .mov whose artwork sits under the keyed item
// list QuickTime itself writes (com.apple.quicktime.artwork, no covr box),
// and a Musepack file with an APEv2 cover appended. Both are made here.
#include "backend/tags/attached_picture_worker.h"

#include <gtest/gtest.h>

#include "backend/media/cover_art.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

std::string box(const std::string& type, const std::string& body) {
  return put32(uint32_t(8 + body.size())) + type + body;
}

std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// moov/meta in QuickTime's keyed form, appended to the moov box that ffmpeg
// writes last (so no chunk offset moves).
bool addQuickTimeArtwork(const std::string& mov, const std::string& png) {
  std::string d = readFile(mov);
  size_t at = 0;
  while (at + 8 <= d.size() && d.compare(at + 4, 4, "moov") != 0) {
    at += uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
          uint32_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3]);
  }
  if (at + 8 > d.size()) return false;
  const std::string key = "com.apple.quicktime.artwork";
  const std::string meta = box(
      "meta", box("hdlr", std::string(8, '\0') + "mdta" + std::string(13, '\0')) +
                  box("keys", put32(0) + put32(1) + put32(uint32_t(8 + key.size())) + "mdta" + key) +
                  box("ilst", box(put32(1), box("data", put32(14) + put32(0) + png))));
  const std::string moov = d.substr(at);
  d.replace(at, 4, put32(uint32_t(moov.size() + meta.size())));
  writeFile(mov, d + meta);
  return true;
}

// An APEv2 tag with a footer only, holding one binary "Cover Art (Front)".
std::string apeCover(const std::string& png) {
  const std::string value = std::string("cover.png") + '\0' + png;
  const std::string item = le32(uint32_t(value.size())) + le32(2) + "Cover Art (Front)" + '\0' + value;
  return item + "APETAGEX" + le32(2000) + le32(uint32_t(item.size() + 32)) + le32(1) + le32(0) +
         std::string(8, '\0');
}

TEST(AttachedPictureWorker, FindsCoversOurParsersMiss) {
  TempDir dir;
  const std::string png = readFile(makePicture(dir.file("cover.png"), 8, 8));
  ASSERT_FALSE(png.empty());
  ASSERT_TRUE(makeAudio(dir.file("clip.mov"), "", {"-c:a", "aac", "-f", "mov"}));
  ASSERT_TRUE(addQuickTimeArtwork(dir.file("clip.mov"), png));
  ASSERT_TRUE(makeAudio(dir.file("tone.wav"), "", {"-ac", "2", "-ar", "44100"}, 1.0));
  ProcessResult enc = runProcess({"mpcenc", "--silent", dir.file("tone.wav"), dir.file("tone.mpc")});
  ASSERT_TRUE(enc.ok()) << enc.error << enc.output;
  writeFile(dir.file("tone.mpc"), readFile(dir.file("tone.mpc")) + apeCover(png));
  writeFile(dir.file("plain.mpc"), readFile(dir.file("tone.mpc")).substr(0, 4096));

  const AttachedPictureReader worker =
      attachedPictureFromWorker(std::string(OSTREL_BUILD_DIR) + "/app/ostrel-tag-worker");
  struct Case {
    std::string file;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{{"clip.mov", png}, {"tone.mpc", png}, {"plain.mpc", ""}, {"absent.mpc", ""}}) {
    SCOPED_TRACE(c.file);
    setAttachedPictureReader(nullptr);
    EXPECT_EQ(str(ExtractEmbeddedArt(dir.file(c.file))), "");  // beyond our own parsers
    EXPECT_EQ(str(worker(dir.file(c.file))), c.want);
    setAttachedPictureReader(worker);
    EXPECT_EQ(str(ExtractEmbeddedArt(dir.file(c.file))), c.want);
  }
  setAttachedPictureReader(nullptr);
}

}  // namespace
}  // namespace ostrel
