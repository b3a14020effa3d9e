#include "app/bridge/page_glue.h"

#include "backend/json/json_writer.h"
#include "backend/util/random_token.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel {
namespace {

TEST(JsonString, IsASafeScriptLiteralToo) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain ÄÖ €", "\"plain ÄÖ €\""},
      {"a\"b", R"("a\"b")"},
      {"C:\\A\\b.mp3", R"("C:\\A\\b.mp3")"},
      {"it's", R"("it's")"},
      {"l1\nl2\r\t", R"("l1\nl2\r\t")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x1f", R"("\u001f")"},
      {"\xff", R"("\ufffd")"},  // not UTF-8
      {"</script><!--&", R"("\u003c/script\u003e\u003c!--\u0026")"},
      {"\xe2\x80\xa8|\xe2\x80\xa9", R"("\u2028|\u2029")"},
      {"\xe2\x80\xa6", "\"\xe2\x80\xa6\""},  // other U+20xx stay as they are
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.want) << c.in;
}

TEST(SettleScript, PassesTheResultAsAStringLiteralOnly) {
  EXPECT_EQ(settleScript("7", true, R"({"ok":true})"),
            R"(window.__ostrelSettle(7,true,"{\"ok\":true}"))");
  // A hostile "result" stays inside the literal.
  EXPECT_EQ(settleScript("1", false, "\");alert(1);//"),
            R"(window.__ostrelSettle(1,false,"\");alert(1);//"))");
}

TEST(BindableName, IdentifiersOnly) {
  for (const char* ok : {"getLibrary", "win_close", "_x", "$y", "a1"})
    EXPECT_TRUE(isBindableName(ok)) << ok;
  for (const char* bad : {"", "1a", "a-b", "a b", "a;alert(1)", "a.b", "ä"})
    EXPECT_FALSE(isBindableName(bad)) << bad;
}

TEST(GlueScript, CarriesKeyAndOnlyBindableNames) {
  const std::string s = glueScript("k123", {"getLibrary", "bad name", "win_close"});
  EXPECT_NE(s.find(R"(var key = "k123";)"), std::string::npos);
  EXPECT_NE(s.find(R"(["getLibrary","win_close"].forEach(define))"), std::string::npos);
  EXPECT_EQ(s.find("bad name"), std::string::npos);
  EXPECT_NE(s.find("messageHandlers.ostrel"), std::string::npos);
  EXPECT_NE(s.find(kSettleFunction), std::string::npos);
}

TEST(StartScript, DefinesFrozenDataFromALiteralOnly) {
  const std::string s = startScript(R"({"settings":{"theme":"x"},"libraryUrl":"</script>"})");
  EXPECT_EQ(s.rfind("Object.defineProperty(window,'__ostrelStart',", 0), 0u);
  EXPECT_NE(s.find(R"(JSON.parse("{\"settings\")"), std::string::npos);
  EXPECT_EQ(s.find("</script>"), std::string::npos);
  EXPECT_NE(s.find("Object.freeze"), std::string::npos);
}

TEST(RandomToken, HexAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string k = randomToken();
    ASSERT_EQ(k.size(), 32u);
    EXPECT_EQ(k.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
}  // namespace ostrel
