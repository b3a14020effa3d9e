// ID3v2 picture frames, built byte by byte for every version and layout.
#include <gtest/gtest.h>

#include "backend/media/cover_art_parsers.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel {
namespace {

using namespace ostrel::testing;

// Looks like a JPEG to a human; the parser never looks inside.
const std::string kPic = std::string("\xff\xd8\xff\xe0", 4) + std::string(300, 'p') + "\xff\xd9";
const std::string kOtherPic = std::string("\x89PNG\r\n\x1a\n", 8) + "back cover";

std::string frame(int version, const std::string& id, const std::string& body) {
  const auto n = uint32_t(body.size());
  if (version == 2) return id + put24(n) + body;
  return id + (version == 4 ? synchsafe(n) : put32(n)) + std::string(2, '\0') + body;
}

std::string tag(int version, const std::string& frames, uint8_t flags = 0,
                const std::string& extended = "", size_t padding = 0) {
  const std::string body = extended + frames + std::string(padding, '\0');
  return "ID3" + std::string{char(version), '\0', char(flags)} + synchsafe(uint32_t(body.size())) +
         body;
}

std::string apic(int encoding, const std::string& desc, const std::string& pic = kPic) {
  return std::string(1, char(encoding)) + "image/jpeg" + std::string(1, '\0') + "\x03" + desc + pic;
}

const std::string kUtf16Desc = std::string("\xff\xfe" "c\0o\0v\0", 8) + std::string(2, '\0');
const std::string kText = frame(3, "TIT2", std::string("\0Song", 5));

// The parser's result, copied out of its storage.
std::string picture(std::span<const std::byte> buf) {
  std::vector<std::byte> storage;
  return str(id3v2APIC(buf, storage));
}

struct Case {
  const char* name;
  std::string buffer;
  std::string want;  // empty: nothing found
};

std::vector<Case> cases() {
  const std::string v3Ext = put32(6) + std::string(6, '\0');  // size leaves out itself
  const std::string v4Ext = synchsafe(6) + "\x01" + std::string(1, '\0');  // size covers all
  return {
      {"v23 latin1, empty description", tag(3, frame(3, "APIC", apic(0, std::string(1, '\0')))), kPic},
      {"v23 utf16 with BOM and text", tag(3, frame(3, "APIC", apic(1, kUtf16Desc))), kPic},
      {"v23 utf16 without a terminator", tag(3, frame(3, "APIC", apic(1, "\xff\xfe" "c"))), ""},
      {"v23 after a text frame", tag(3, kText + frame(3, "APIC", apic(0, std::string("d\0", 2)))), kPic},
      {"v24 synchsafe frame size", tag(4, frame(4, "APIC", apic(3, std::string(1, '\0')))), kPic},
      {"v23 extended header", tag(3, frame(3, "APIC", apic(0, std::string(1, '\0'))), 0x40, v3Ext), kPic},
      {"v24 extended header", tag(4, frame(4, "APIC", apic(0, std::string(1, '\0'))), 0x40, v4Ext), kPic},
      {"v22 PIC", tag(2, frame(2, "PIC", std::string("\0JPG\x03", 5) + std::string(1, '\0') + kPic)), kPic},
      {"v22 compressed tag", tag(2, frame(2, "PIC", std::string("\0JPG\x03", 5) + std::string(1, '\0') + kPic), 0x40), ""},
      {"first of two pictures wins",
       tag(3, frame(3, "APIC", apic(0, std::string(1, '\0'), kOtherPic)) +
                  frame(3, "APIC", apic(0, std::string(1, '\0')))),
       kOtherPic},
      {"padding ends the walk",
       tag(3, std::string(10, '\0') + frame(3, "APIC", apic(0, std::string(1, '\0'))), 0, "", 0), ""},
      {"frame past the tag end is skipped",
       [] {
         // The whole frame is in the buffer, but the tag ends 5 bytes early.
         std::string f = frame(3, "APIC", apic(0, std::string(1, '\0')));
         return "ID3" + std::string("\x03\0\0", 3) + synchsafe(uint32_t(f.size() - 5)) + f;
       }(),
       ""},
      {"description but no picture", tag(3, frame(3, "APIC", apic(0, std::string("d\0", 2), ""))), ""},
      {"major version 5", tag(5, frame(4, "APIC", apic(0, std::string(1, '\0')))), ""},
      {"no tag at all", std::string(64, 'x') + "TAG" + std::string(125, ' '), ""},
      {"shorter than a header", "ID3\x03", ""},
  };
}

TEST(Id3, TableOfLayouts) {
  for (const Case& c : cases()) {
    EXPECT_EQ((picture(view(c.buffer))), c.want) << c.name;
  }
}

TEST(Id3, ZeroTagSizeMeansTheWholeBuffer) {
  std::string t = tag(3, frame(3, "APIC", apic(0, std::string(1, '\0'))));
  for (int i = 6; i < 10; ++i) t[size_t(i)] = 0;
  EXPECT_EQ((picture(view(t))), kPic);
}

TEST(Id3, TruncatedBuffersNeverReadPastTheEnd) {
  // Every prefix of a valid tag is parsed without reading outside it (the
  // sanitizer build would catch it) and yields either nothing or the picture.
  const std::string t = tag(4, kText + frame(4, "APIC", apic(1, kUtf16Desc)), 0x40,
                            synchsafe(6) + "\x01" + std::string(1, '\0'));
  for (size_t n = 0; n <= t.size(); ++n) {
    std::vector<char> copy(t.begin(), t.begin() + long(n));  // exact-size heap buffer
    std::span<const std::byte> v(reinterpret_cast<const std::byte*>(copy.data()), n);
    std::string got = (picture(v));
    EXPECT_TRUE(got.empty() || got == kPic) << n;
  }
}

}  // namespace
}  // namespace ostrel
