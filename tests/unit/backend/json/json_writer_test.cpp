#include "backend/json/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostrel {
namespace {

TEST(JsonWriter, PrettyLayoutMatchesStoredFiles) {
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.key("none").null();
  w.key("empty").beginArray().endArray();
  w.key("emptyObject").beginObject().endObject();
  w.key("ids").beginArray().value(1).value(int64_t{-2}).endArray();
  w.key("nested").beginArray().beginObject().member("ok", true).endObject().endArray();
  w.member("name", "x");
  w.endObject();
  EXPECT_EQ(out,
            "{\n"
            "  \"none\": null,\n"
            "  \"empty\": [],\n"
            "  \"emptyObject\": {},\n"
            "  \"ids\": [\n"
            "    1,\n"
            "    -2\n"
            "  ],\n"
            "  \"nested\": [\n"
            "    {\n"
            "      \"ok\": true\n"
            "    }\n"
            "  ],\n"
            "  \"name\": \"x\"\n"
            "}");
}

TEST(JsonWriter, CompactHasNoWhitespace) {
  std::string out;
  JsonWriter w(out, false);
  w.beginObject().member("a", 1).key("b").beginArray().value("c").null().endArray();
  w.key("d").beginObject().endObject().endObject();
  EXPECT_EQ(out, R"({"a":1,"b":["c",null],"d":{}})");
}

TEST(JsonWriter, TopLevelScalarsAndLists) {
  std::string out;
  JsonWriter(out).array(std::vector<double>{}, true);
  EXPECT_EQ(out, "null");
  out.clear();
  JsonWriter(out).array(std::vector<double>{});
  EXPECT_EQ(out, "[]");
  out.clear();
  JsonWriter(out, false).array(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(out, R"(["a","b"])");
}

TEST(JsonWriter, NumbersInShortestExactForm) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {0.0, "0"},         {245.76, "245.76"},  {4096.0, "4096"},     {-0.5, "-0.5"},
      {0.8, "0.8"},       {1e20, "100000000000000000000"},          {1e21, "1e+21"},
      {1e-7, "1e-7"},     {1.5e-6, "0.0000015"}, {0.1 + 0.2, "0.30000000000000004"},
      {123456789.125, "123456789.125"},      {-2.5e300, "-2.5e+300"},
      {std::nan(""), "null"}, {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendJsonNumber(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string out;
  JsonWriter(out, false)
      .beginArray()
      .value(std::numeric_limits<int64_t>::max())
      .value(std::numeric_limits<int64_t>::min())
      .value(std::numeric_limits<uint64_t>::max())
      .endArray();
  EXPECT_EQ(out, "[9223372036854775807,-9223372036854775808,18446744073709551615]");
}

TEST(JsonWriter, EscapesTexts) {
  struct Case {
    std::string in;
    const char* out;
  } cases[] = {
      {"<b>Tom & Jerry</b>", R"("\u003cb\u003eTom \u0026 Jerry\u003c/b\u003e")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"a\nb\tc\rd\b\f", R"("a\nb\tc\rd\b\f")"},
      {std::string("x\x01y\x1fz", 5), R"("x\u0001y\u001fz")"},
      {std::string("nul\0in", 6), R"("nul\u0000in")"},
      {"Beyonc\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Beyonc\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"line\xE2\x80\xA8sep\xE2\x80\xA9", R"("line\u2028sep\u2029")"},
      // Invalid UTF-8: every bad byte becomes one replacement character.
      {"bad\xFF", R"("bad\ufffd")"},
      {"cut\xE2\x82", R"("cut\ufffd\ufffd")"},
      {"overlong\xC0\xAF", R"("overlong\ufffd\ufffd")"},
      {"surrogate\xED\xA0\x80", R"("surrogate\ufffd\ufffd\ufffd")"},
      {"toobig\xF4\x90\x80\x80", R"("toobig\ufffd\ufffd\ufffd\ufffd")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendJsonString(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(JsonWriter, SanitizeReplacesOnlyBadBytes) {
  EXPECT_EQ(sanitizeUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
  EXPECT_EQ(sanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(sanitizeUtf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ostrel
