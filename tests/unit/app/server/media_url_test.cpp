#include "app/server/media_url.h"
#include "backend/util/random_token.h"

#include <gtest/gtest.h>

#include <set>

#include "backend/util/media_kinds.h"

namespace ostrel {
namespace {

TEST(MediaUrl, EscapesEveryByteButUnreservedOnesInUpperCaseHex) {
  struct { std::string in; std::string out; } cases[] = {
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"/home/u/a b.mp3", "%2Fhome%2Fu%2Fa%20b.mp3"},
      {"&+=#%?", "%26%2B%3D%23%25%3F"},
      {"C:\\Music\\x.flac", "C%3A%5CMusic%5Cx.flac"},
      {std::string("\xff\x00\xe9", 3), "%FF%00%E9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeQueryComponent(c.in), c.out);
}

TEST(MediaUrl, HasTheLoopbackFormWithTokenLast) {
  EXPECT_EQ(mediaUrlFor(19700, "abc123", "/m/a&b.mp3"),
            "http://127.0.0.1:19700/file?path=%2Fm%2Fa%26b.mp3&t=abc123");
  EXPECT_EQ(mediaUrlFor(0, "", "/x"), "http://127.0.0.1:0/file?path=%2Fx&t=");
}

TEST(MediaUrl, PartsAroundThePathAndTheLibraryAddress) {
  // What the page is handed: it puts the escaped path between the parts.
  MediaUrlParts parts = mediaUrlParts(19700, "a/b");
  EXPECT_EQ(parts.before, "http://127.0.0.1:19700/file?path=");
  EXPECT_EQ(parts.after, "&t=a%2Fb");
  EXPECT_EQ(parts.before + escapeQueryComponent("/m/x y.mp3") + parts.after,
            mediaUrlFor(19700, "a/b", "/m/x y.mp3"));
  EXPECT_EQ(libraryUrlFor(19700, "a/b"), "http://127.0.0.1:19700/library?t=a%2Fb");
}

TEST(MediaUrl, DecodingUndoesEscapingAndReadsPlusAsSpace) {
  std::string raw = std::string("/m/a&b+c=d#e%f g\xff", 18);
  struct { std::string in; std::string out; } cases[] = {
      {escapeQueryComponent(raw), raw},
      {"a+b", "a b"},
      {"%2b%2B", "++"},
      {"100%", "100%"},
      {"%zz%4", "%zz%4"},
      {"a%00b", std::string("a\0b", 3)},
  };
  for (auto c : cases) {
    std::size_t n = decodeQueryComponentInPlace(c.in.data(), c.in.size());
    EXPECT_EQ(c.in.substr(0, n), c.out);
  }
}

TEST(MediaToken, Is128BitsOfHexAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string token = randomToken();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(MediaToken, MatchesOnlyTheExactToken) {
  EXPECT_TRUE(mediaTokenMatches("0123abcd", "0123abcd"));
  EXPECT_FALSE(mediaTokenMatches("0123abcd", "0123abce"));
  EXPECT_FALSE(mediaTokenMatches("0123abcd", "0123abc"));
  EXPECT_FALSE(mediaTokenMatches("0123abcd", "0123ABCD"));
  EXPECT_FALSE(mediaTokenMatches("0123abcd", ""));
  EXPECT_FALSE(mediaTokenMatches("", ""));
}

TEST(MediaTypes, MapsExtensionsCaseInsensitivelyWithOctetStreamFallback) {
  struct { const char* path; const char* type; } cases[] = {
      {"/m/a.mp4", "video/mp4"},        {"/m/a.mkv", "video/x-matroska"},
      {"/m/a.ts", "video/mp2t"},        {"/m/a.3gp", "video/3gpp"},
      {"/m/a.MP3", "audio/mpeg"},       {"/m/a.Flac", "audio/flac"},
      {"/m/a.opus", "audio/ogg"},       {"/m/a.wma", "audio/x-ms-wma"},
      {"/m/a.jpeg", "image/jpeg"},      {"/m/a.png", "image/png"},
      {"/m/a.OGA", "audio/ogg"},        {"/m/a.aiff", "audio/aiff"},
      {"/m/a.m4b", "audio/mp4"},        {"/m/a.webp", "image/webp"},
      {"/m/a.tar.m4a", "audio/mp4"},    {"/m/a.txt", "application/octet-stream"},
      {"/m/dir.mp3/file", "application/octet-stream"},
      {"C:\\m.mp3\\file", "application/octet-stream"},
      {"/m/noext", "application/octet-stream"},
      {"/m/a.", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(mediaTypeFor(c.path), c.type) << c.path;
}

TEST(MediaTypes, ExtensionRunsFromLastDotAfterLastSeparator) {
  EXPECT_EQ(mediaExtension("/a.b/c.D"), ".d");
  EXPECT_EQ(mediaExtension("/a.b/c"), "");
  EXPECT_EQ(mediaExtension("x\\y.z"), ".z");
  EXPECT_EQ(mediaExtension(".hidden"), ".hidden");
}

}  // namespace
}  // namespace ostrel
