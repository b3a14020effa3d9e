#include "app/bridge/binding_args.h"

#include "tests/unit/app/bridge/fake_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel {
namespace {

template <typename... A>
bool decodes(const std::string& args) {
  std::string error;
  return decodeArgs<A...>(args, error).has_value();
}

TEST(BindingArgs, IntegerParameter) {
  struct Case {
    const char* args;
    bool ok;
    int64_t value;
  } cases[] = {
      {"[7]", true, 7},
      {"[-9223372036854775808]", true, INT64_MIN},
      {"[null]", true, 0},
      {"[1.5]", false, 0},
      {"[1.0]", false, 0},
      {"[1e3]", false, 0},
      {"[\"7\"]", false, 0},
      {"[true]", false, 0},
      {"[9223372036854775808]", false, 0},
      {"[]", false, 0},
      {"[1,2]", false, 0},
      {"{}", false, 0},
      {"not json", false, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto got = decodeArgs<int64_t>(c.args, error);
    EXPECT_EQ(got.has_value(), c.ok) << c.args;
    EXPECT_EQ(error.empty(), c.ok) << c.args;
    if (got) {
      EXPECT_EQ(std::get<0>(*got), c.value) << c.args;
    }
  }
}

TEST(BindingArgs, OtherTypes) {
  EXPECT_TRUE(decodes<std::string>("[\"a \\\"b\\\"\"]"));
  EXPECT_TRUE(decodes<std::string>("[null]"));
  EXPECT_FALSE(decodes<std::string>("[5]"));
  EXPECT_TRUE(decodes<double>("[1.5]"));
  EXPECT_TRUE(decodes<double>("[-3]"));
  EXPECT_FALSE(decodes<double>("[\"1\"]"));
  EXPECT_TRUE(decodes<bool>("[false]"));
  EXPECT_FALSE(decodes<bool>("[0]"));
  EXPECT_TRUE((decodes<int64_t, std::vector<int64_t>>("[1,[3,2,3]]")));
  EXPECT_FALSE((decodes<int64_t, std::vector<int64_t>>("[1,[3,2.5]]")));
  EXPECT_FALSE((decodes<int64_t, std::vector<int64_t>>("[1,\"3\"]")));
  EXPECT_TRUE((decodes<int64_t, std::string>("[2,\"Road trip\"]")));
  EXPECT_FALSE((decodes<int64_t, std::string>("[\"Road trip\",2]")));
  EXPECT_TRUE(decodes<>("[]"));
  EXPECT_FALSE(decodes<>("[1]"));
}

TEST(BindingArgs, SettingsFromAnObjectWithEmptyValuesForAbsentKeys) {
  std::string error;
  auto got = decodeArgs<Settings>(R"([{"theme":"dark","volume":0.5,"unknownKey":1}])", error);
  ASSERT_TRUE(got) << error;
  const Settings& s = std::get<0>(*got);
  EXPECT_EQ(s.Theme, "dark");
  EXPECT_DOUBLE_EQ(s.Volume, 0.5);
  EXPECT_EQ(s.Language, "");
  EXPECT_FALSE(s.IsMuted);
  EXPECT_TRUE(s.LibraryFolders.empty());
  EXPECT_FALSE(decodes<Settings>("[[1]]"));
  EXPECT_FALSE(decodes<Settings>("[\"dark\"]"));
}

TEST(BindingArgs, ErrorNamesTheArgument) {
  std::string error;
  decodeArgs<int64_t, int64_t>("[1, 2.5]", error);
  EXPECT_NE(error.find("argument 2"), std::string::npos) << error;
}

// Calls a bound function through the bridge core; {resolved?, json}.
std::pair<bool, std::string> call(FakeEngine& engine, const std::string& name,
                                  const std::string& args) {
  engine.evals.clear();
  engine.call("1", name, args);
  engine.drain();
  if (engine.evals.size() != 1) return {false, "(no answer)"};
  const std::string& e = engine.evals[0];
  const bool ok = e.find(",true,") != std::string::npos;
  simdjson::dom::parser parser;
  std::string_view text;
  const size_t start = e.find(ok ? ",true," : ",false,") + (ok ? 6 : 7);
  std::string literal = e.substr(start, e.size() - start - 1);
  if (parser.parse(literal).get_string().get(text)) return {ok, "(unreadable)"};
  return {ok, std::string(text)};
}

TEST(BindingArgs, RefusedArgumentsRejectAndNothingRuns) {
  FakeEngine engine;
  Bridge host(engine);
  int calls = 0;
  bindJson<int64_t>(host, "toggleFavorite", [&](int64_t) {
    ++calls;
    return std::string("{\"ok\":true}");
  });
  for (const char* bad : {"[1.5]", "[\"1\"]", "[]", "[1,2]"}) {
    auto [resolved, json] = call(engine, "toggleFavorite", bad);
    EXPECT_FALSE(resolved) << bad;
    EXPECT_EQ(json.front(), '"') << json;  // a text, as JSON
    EXPECT_NE(json.find("toggleFavorite"), std::string::npos) << json;
  }
  EXPECT_EQ(calls, 0);
  auto [resolved, json] = call(engine, "toggleFavorite", "[3]");
  EXPECT_TRUE(resolved);
  EXPECT_EQ(json, "{\"ok\":true}");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ostrel
