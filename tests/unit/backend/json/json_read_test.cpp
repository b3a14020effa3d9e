#include "backend/json/json_read.h"

#include <gtest/gtest.h>

namespace ostrel::json {
namespace {

namespace od = simdjson::ondemand;

TEST(JsonRead, KeysMatchWithoutLetterCase) {
  EXPECT_TRUE(keyEquals("nextId", "nextId"));
  EXPECT_TRUE(keyEquals("NEXTID", "nextId"));
  EXPECT_TRUE(keyEquals("nextid", "nextId"));
  EXPECT_TRUE(keyEquals("\xE2\x84\xAA" "ey", "key"));  // Kelvin sign folds to k
  EXPECT_TRUE(keyEquals("\xC5\xBFort", "sort"));    // long s folds to s
  EXPECT_FALSE(keyEquals("nextIds", "nextId"));
  EXPECT_FALSE(keyEquals("next_id", "nextId"));
  EXPECT_FALSE(keyEquals("", "nextId"));
  EXPECT_FALSE(keyEquals("n\xC3\xA9xtId", "nextId"));
}

// Reads the value of "v" in `doc` with `read` and returns the result.
template <typename T, typename Read>
ReadResult readOne(const std::string& doc, T& target, Read read) {
  simdjson::padded_string text(doc);
  od::parser parser;
  od::document d;
  EXPECT_EQ(parser.iterate(text).get(d), simdjson::SUCCESS);
  od::object obj;
  EXPECT_EQ(d.get_object().get(obj), simdjson::SUCCESS);
  ReadResult result = ReadResult::Broken;
  for (auto item : obj) {
    od::field field;
    EXPECT_EQ(std::move(item).get(field), simdjson::SUCCESS);
    od::value v = field.value();
    result = read(v, target);
  }
  return result;
}

TEST(JsonRead, ScalarReadsLeaveTheTargetOnTypeMismatch) {
  struct IntCase {
    const char* doc;
    ReadResult result;
    int64_t value;
  } ints[] = {
      {R"({"v": 42})", ReadResult::Taken, 42},
      {R"({"v": -7})", ReadResult::Taken, -7},
      {R"({"v": 1.5})", ReadResult::Mismatch, 99},
      {R"({"v": 1e3})", ReadResult::Mismatch, 99},
      {R"({"v": 18446744073709551615})", ReadResult::Mismatch, 99},
      {R"({"v": "42"})", ReadResult::Mismatch, 99},
      {R"({"v": true})", ReadResult::Mismatch, 99},
      {R"({"v": [1]})", ReadResult::Mismatch, 99},
      {R"({"v": null})", ReadResult::Null, 99},
  };
  for (const IntCase& c : ints) {
    int64_t target = 99;
    EXPECT_EQ(readOne(c.doc, target, [](od::value& v, int64_t& t) { return readInt64(v, t); }),
              c.result)
        << c.doc;
    EXPECT_EQ(target, c.value) << c.doc;
  }

  double d = 3;
  EXPECT_EQ(readOne(R"({"v": 7})", d, [](od::value& v, double& t) { return readDouble(v, t); }),
            ReadResult::Taken);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(readOne(R"({"v": "7"})", d, [](od::value& v, double& t) { return readDouble(v, t); }),
            ReadResult::Mismatch);
  EXPECT_EQ(d, 7);

  bool b = false;
  EXPECT_EQ(readOne(R"({"v": 1})", b, [](od::value& v, bool& t) { return readBool(v, t); }),
            ReadResult::Mismatch);
  EXPECT_EQ(readOne(R"({"v": true})", b, [](od::value& v, bool& t) { return readBool(v, t); }),
            ReadResult::Taken);
  EXPECT_TRUE(b);
}

TEST(JsonRead, StringsAreUnescapedOnlyWhenNeeded) {
  auto read = [](od::value& v, std::string& t) { return readString(v, t); };
  std::string s = "old";
  EXPECT_EQ(readOne(R"({"v": "plain text"   })", s, read), ReadResult::Taken);
  EXPECT_EQ(s, "plain text");
  EXPECT_EQ(readOne(R"({"v": "a\"b\u003c\n"})", s, read), ReadResult::Taken);
  EXPECT_EQ(s, "a\"b<\n");
  EXPECT_EQ(readOne(R"({"v": ""})", s, read), ReadResult::Taken);
  EXPECT_EQ(s, "");
  s = "kept";
  EXPECT_EQ(readOne(R"({"v": 5})", s, read), ReadResult::Mismatch);
  EXPECT_EQ(readOne(R"({"v": null})", s, read), ReadResult::Null);
  EXPECT_EQ(s, "kept");
}

TEST(JsonRead, DomReadsFollowTheSameRules) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  ASSERT_EQ(parser.parse(simdjson::padded_string(std::string(
                R"({"i": 3, "f": 2.5, "s": "x", "b": false, "n": null})"))).get(root),
            simdjson::SUCCESS);
  int64_t i = 0;
  double f = 0;
  std::string s;
  bool b = true;
  EXPECT_EQ(readInt64(root["i"].value(), i), ReadResult::Taken);
  EXPECT_EQ(readInt64(root["f"].value(), i), ReadResult::Mismatch);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(readDouble(root["i"].value(), f), ReadResult::Taken);
  EXPECT_EQ(f, 3);
  EXPECT_EQ(readString(root["s"].value(), s), ReadResult::Taken);
  EXPECT_EQ(readString(root["n"].value(), s), ReadResult::Null);
  EXPECT_EQ(s, "x");
  EXPECT_EQ(readBool(root["b"].value(), b), ReadResult::Taken);
  EXPECT_FALSE(b);
}

}  // namespace
}  // namespace ostrel::json
