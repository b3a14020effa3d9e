// Cover layouts that real taggers write and that a plain reading misses:
// unsynchronised ID3 tags, version 2.4 frame flags and plain frame sizes,
// chained tags, QuickTime meta boxes, ID3 chunks in WAV and AIFF, and ASF
// "WM/Picture" attributes. Each case is one small file built byte by byte
// and read back through ExtractEmbeddedArt.
#include <gtest/gtest.h>

#include "backend/media/cover_art.h"
#include "backend/media/cover_art_parsers.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

// Holds bytes an unsynchronising writer must escape (0xFF before 0xE0 and
// before 0x00) and enough length for frame sizes above 127.
const std::string kPic = std::string("\xff\xd8\xff\xe0", 4) + std::string(200, 'p') +
                         std::string("\xff\x00\xff\xd9", 4);
// 336 bytes of frame body (0x150): the synchsafe reading, 208, points into
// the run of zeros.
const std::string kZeros = std::string("\xff\xd8\xff\xe0", 4) + std::string(316, '\0') + "\xff\xd9";
const std::string kBack = std::string("\x89PNG\r\n\x1a\n", 8) + "back";

std::string le16(uint32_t v) { return {char(v), char(v >> 8)}; }
std::string le32(uint32_t v) { return le16(v) + le16(v >> 16); }
std::string le64(uint64_t v) { return le32(uint32_t(v)) + le32(uint32_t(v >> 32)); }

// Inserts a zero after every 0xFF (what the decoder undoes).
std::string unsync(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\xff') out += '\0';
  }
  return out;
}

std::string apicBody(const std::string& pic = kPic) {
  return std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + "\x03" + std::string(1, '\0') + pic;
}
std::string frame(const std::string& id, const std::string& size, const std::string& body,
                  char formatFlags = 0) {
  return id + size + std::string(1, '\0') + std::string(1, formatFlags) + body;
}
std::string v3frame(const std::string& id, const std::string& body, char flags = 0) {
  return frame(id, put32(uint32_t(body.size())), body, flags);
}
std::string v4frame(const std::string& id, const std::string& body, char flags = 0) {
  return frame(id, synchsafe(uint32_t(body.size())), body, flags);
}
std::string tag(int version, const std::string& body, char flags = 0) {
  return "ID3" + std::string{char(version), '\0', flags} + synchsafe(uint32_t(body.size())) + body;
}
// 300 bytes: a size whose plain and synchsafe readings differ (0x12c has
// no top bit set), so only the next frame header tells them apart.
const std::string kTitle = std::string(1, '\0') + std::string(299, 't');

// RIFF and IFF chunks: little-endian sizes for WAV, big-endian for AIFF,
// padded to an even length.
std::string chunk(const std::string& id, const std::string& body, bool little) {
  return id + (little ? le32(uint32_t(body.size())) : put32(uint32_t(body.size()))) + body +
         (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string wav(const std::string& id3ChunkId, const std::string& id3) {
  const std::string fmt = le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
  const std::string body = "WAVE" + chunk("fmt ", fmt, true) + chunk("data", std::string(1001, '\0'), true) +
                           chunk(id3ChunkId, id3, true);
  return "RIFF" + le32(uint32_t(body.size())) + body;
}
std::string aiff(const std::string& id3) {
  const std::string comm = put32(0x00010000) + put32(10) + std::string("\x00\x10\x40\x0b\xfa", 5) +
                           std::string(5, '\0');  // 1 channel, 10 frames, 16 bits, 8000 Hz
  const std::string body = "AIFF" + chunk("COMM", comm, false) +
                           chunk("SSND", std::string(8 + 20, '\0'), false) + chunk("ID3 ", id3, false);
  return "FORM" + put32(uint32_t(body.size())) + body;
}

// ASF: GUIDs as stored (first three fields little-endian).
const std::string kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kExtContentGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
const std::string kHeaderExtGuid("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kMetaLibGuid("\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16);
const std::string kOtherGuid(16, '\x11');

std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out + std::string(2, '\0');
}
std::string asfObject(const std::string& guid, const std::string& body) {
  return guid + le64(24 + body.size()) + body;
}
std::string wmPicture(const std::string& pic) {
  return std::string(1, '\x03') + le32(uint32_t(pic.size())) + utf16("image/jpeg") + utf16("") + pic;
}
std::string asf(const std::string& objects, uint32_t count) {
  return kHeaderGuid + le64(30 + objects.size()) + le32(count) + "\x01\x02" + objects +
         std::string(50, 'D');  // the data object would follow
}
std::string asfExtendedContent(const std::string& pic) {
  const std::string title = utf16("WM/AlbumTitle"), picName = utf16("WM/Picture");
  const std::string album = utf16("Album");
  const std::string attrs = le16(2) + le16(uint32_t(title.size())) + title + le16(0) +
                            le16(uint32_t(album.size())) + album + le16(uint32_t(picName.size())) + picName +
                            le16(1) + le16(uint32_t(wmPicture(pic).size())) + wmPicture(pic);
  return asf(asfObject(kOtherGuid, "xx") + asfObject(kExtContentGuid, attrs), 2);
}
std::string asfMetadataLibrary(const std::string& pic) {
  const std::string name = utf16("WM/Picture"), value = wmPicture(pic);
  const std::string records = le16(1) + le16(0) + le16(0) + le16(uint32_t(name.size())) + le16(1) +
                              le32(uint32_t(value.size())) + name + value;
  const std::string nested = asfObject(kMetaLibGuid, records);
  const std::string ext = kOtherGuid + le16(6) + le32(uint32_t(nested.size())) + nested;
  return asf(asfObject(kHeaderExtGuid, ext), 1);
}

// MP4 boxes.
std::string box(const std::string& type, const std::string& body) {
  return put32(uint32_t(8 + body.size())) + type + body;
}
std::string ilst(const std::string& pic) {
  return box("ilst", box("covr", box("data", put32(13) + put32(0) + pic)));
}
const std::string kHdlr = box("hdlr", std::string(25, '\0'));
const std::string kFtyp = box("ftyp", "M4A " + put32(0) + "isom");

struct Case {
  const char* name;
  const char* file;
  std::string bytes;
  std::string want;
};

std::vector<Case> cases() {
  const std::string v23 = tag(3, v3frame("APIC", apicBody()));
  return {
      {"ID3v2.3 tag-level unsynchronisation", "unsync.mp3",
       tag(3, unsync(v3frame("TIT2", kTitle) + v3frame("APIC", apicBody())), '\x80'), kPic},
      {"ID3v2.4 frame unsynchronisation with data length indicator", "frame-unsync.mp3",
       tag(4, v4frame("TIT2", kTitle) +
                  v4frame("APIC", synchsafe(uint32_t(apicBody().size())) + unsync(apicBody()), 0x03)),
       kPic},
      {"ID3v2.4 unsynchronisation flagged on the tag only", "tag4-unsync.mp3",
       tag(4, v4frame("APIC", unsync(apicBody())), '\x80'), kPic},
      {"ID3v2.4 with plain frame sizes", "plain-sizes.mp3",
       tag(4, v3frame("TIT2", kTitle) + v3frame("APIC", apicBody()) + std::string(64, '\0')), kPic},
      {"ID3v2.4 plain size whose synchsafe reading lands on zeros in the picture", "zeros.mp3",
       tag(4, v3frame("APIC", apicBody(kZeros)) + std::string(8, '\0')), kZeros},
      {"ID3v2.4 synchsafe sizes are still read as such", "synchsafe.mp3",
       tag(4, v4frame("TIT2", kTitle) + v4frame("APIC", apicBody())), kPic},
      {"picture in a second tag right after the first", "two-tags.mp3",
       tag(3, v3frame("TIT2", kTitle)) + tag(4, v4frame("APIC", apicBody())), kPic},
      {"compressed frame skipped for a readable one", "compressed.mp3",
       tag(3, v3frame("APIC", put32(999) + "zlib data", '\x80') + v3frame("APIC", apicBody())), kPic},
      {"MP4 meta box without version and flags", "quicktime.m4a",
       kFtyp + box("moov", box("udta", box("meta", kHdlr + ilst(kPic)))), kPic},
      {"MP4 meta box straight inside moov", "moov-meta.m4b",
       kFtyp + box("moov", box("meta", put32(0) + kHdlr + ilst(kPic))), kPic},
      {"MP4 covr with two data boxes", "two-covers.m4a",
       kFtyp + box("moov", box("udta", box("meta", put32(0) + kHdlr +
           box("ilst", box("covr", box("data", put32(13) + put32(0) + kPic) +
                                       box("data", put32(14) + put32(0) + kBack)))))),
       kPic},
      {"WAV with an id3 chunk after the sound", "chunk.wav", wav("id3 ", v23), kPic},
      {"WAV with an ID3 chunk", "upper.wav", wav("ID3 ", v23), kPic},
      {"WAV whose ID3 chunk is unsynchronised", "unsync.WAV",
       wav("id3 ", tag(3, unsync(v3frame("APIC", apicBody())), '\x80')), kPic},
      {"AIFF with an ID3 chunk", "song.aiff", aiff(v23), kPic},
      {"AIF with an ID3 chunk", "song.aif", aiff(tag(4, v4frame("APIC", apicBody()))), kPic},
      {"WMA WM/Picture in the extended content description", "song.wma", asfExtendedContent(kPic), kPic},
      {"WMA WM/Picture in the metadata library", "big.wma", asfMetadataLibrary(kPic), kPic},
      {"WAV without an ID3 chunk", "plain.wav", wav("LIST", "INFOISFT" + le32(2) + "x"), ""},
      {"WMA without a picture", "plain.wma", asf(asfObject(kOtherGuid, "xx"), 1), ""},
  };
}

TEST(TagLayouts, EachCaseYieldsItsPicture) {
  TempDir dir;
  for (const Case& c : cases()) {
    writeFile(dir.file(c.file), c.bytes);
    EXPECT_EQ(str(ExtractEmbeddedArt(dir.file(c.file))), c.want) << c.name;
  }
}

TEST(TagLayouts, EveryPrefixIsReadSafely) {
  // Truncated files of each layout never read outside the buffer (the
  // sanitizer build would see it) and yield nothing or the whole picture.
  for (const Case& c : cases()) {
    for (size_t n = 0; n <= c.bytes.size(); n += 7) {
      std::vector<char> copy(c.bytes.begin(), c.bytes.begin() + long(n));
      std::span<const std::byte> v(reinterpret_cast<const std::byte*>(copy.data()), n);
      std::vector<std::byte> storage;
      for (std::string got : {str(id3v2APIC(v, storage)), str(asfPicture(v)), str(mp4Covr(v))})
        EXPECT_TRUE(got.empty() || got == c.want) << c.name << " " << n;
      ByteView id3 = id3ChunkIn(v);
      EXPECT_LE(id3.size(), n) << c.name;
    }
  }
}

TEST(TagLayouts, AttachedPictureReaderIsTheFallback) {
  TempDir dir;
  writeFile(dir.file("song.ape"), "MAC " + std::string(100, '\0'));
  writeFile(dir.file("song.mp3"), tag(3, v3frame("APIC", apicBody())));
  EXPECT_EQ(str(ExtractEmbeddedArt(dir.file("song.ape"))), "");
  std::vector<std::string> asked;
  setAttachedPictureReader([&](const std::string& path) {
    asked.push_back(path);
    return std::vector<std::byte>(view(kBack).begin(), view(kBack).end());
  });
  EXPECT_EQ(str(ExtractEmbeddedArt(dir.file("song.ape"))), kBack);
  EXPECT_EQ(str(ExtractEmbeddedArt(dir.file("song.mp3"))), kPic);  // ours first
  // Where our parser reads every layout, a file without a cover costs no reader.
  writeFile(dir.file("bare.mp3"), std::string(100, '\0'));
  EXPECT_EQ(str(ExtractEmbeddedArt(dir.file("bare.mp3"))), "");
  writeFile(dir.file("bare.mov"), std::string(100, '\0'));
  EXPECT_EQ(str(ExtractEmbeddedArt(dir.file("bare.mov"))), kBack);
  EXPECT_EQ(asked, (std::vector<std::string>{dir.file("song.ape"), dir.file("bare.mov")}));
  setAttachedPictureReader([](const std::string&) -> std::vector<std::byte> { throw 1; });
  EXPECT_EQ(str(ExtractEmbeddedArt(dir.file("song.ape"))), "");
  setAttachedPictureReader(nullptr);
}

}  // namespace
}  // namespace ostrel
