#include "backend/text/display_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "backend/library/entry_color.h"
#include "backend/text/text_fold.h"

using namespace ostrel;

TEST(CleanFilename, Table) {
  struct Case {
    const char* path;
    const char* want;
  } cases[] = {
      {"C:\\Music\\01_-_My_Song.mp3", "01   My Song"},
      {"/music/My-Song_Live.mp3", "My Song Live"},
      {"a.b.flac", "a.b"},
      {".mp3", ""},
      {"/music/dir.with.dots/noext", "noext"},
      {"/music/album/", "album"},
      {"  _spaced_ .ogg", "spaced"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanFilename(c.path), c.want) << c.path;
}

TEST(FormatDuration, Table) {
  struct Case {
    double s;
    const char* want;
  } cases[] = {
      {0.9, "00:00"},     {65.5, "01:05"},        {187, "03:07"},         {3599, "59:59"},
      {3600, "1:00:00"},  {3723, "1:02:03"},      {36000, "10:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), "00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDuration(c.s), c.want) << c.s;
}

TEST(FormatBitrate, Table) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"999999", "999999 bps"}, {"1000000", "1000 kbps"}, {"1234567", "1234 kbps"},
      {"320000", "320000 bps"}, {"N/A", "0 bps"},         {"", "0 bps"},
      {"  128000xyz", "128000 bps"}, {"99999999999999999999999", "0 bps"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatBitrate(c.text), c.want) << c.text;
}

TEST(ColorForTitle, PicksByCodePointSum) {
  EXPECT_EQ(colorForTitle(""), "#e10a17");
  EXPECT_EQ(colorForTitle("abc"), "#ff7eb3");  // 294 % 10 == 4
  EXPECT_EQ(colorForTitle("\xc3\xa9"), "#b57cec");  // U+00E9 = 233 -> index 3
  EXPECT_EQ(colorForTitle("\xff"), colorForTitle("\xef\xbf\xbd"));  // bad byte = U+FFFD
}

TEST(TextFold, SimpleCaseFoldingEquality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Björk", "BJÖRK", true},
      {"abba", "ABBA", true},
      {"\xcf\x82", "\xce\xa3", true},      // final sigma and capital sigma
      {"\xe2\x84\xaa", "k", true},          // Kelvin sign and k
      {"stra\xc3\x9f" "e", "STRASSE", false},  // no full folding
      {"abc", "abcd", false},
      {"\xff", "\xff", true},
      {"\xff", "\xfe", false},
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(foldEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextFold, LowerCaseMappingAndCodePoints) {
  EXPECT_EQ(lowerText("Lovely DAY \xc3\x84"), "lovely day \xc3\xa4");
  EXPECT_EQ(lowerText("bad\xff" "BYTE"), "bad\xff" "byte");
  EXPECT_EQ(codePointSum("abc"), 294);
  EXPECT_EQ(codePointSum("\xc3\xa9"), 0xE9);
  EXPECT_EQ(codePointSum("\xff" "a"), 0xFFFD + 'a');
  EXPECT_EQ(codePointSum("\xc3"), 0xFFFD);  // cut-off sequence
}
