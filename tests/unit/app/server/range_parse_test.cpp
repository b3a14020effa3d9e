#include "app/server/range_parse.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "tests/unit/support/param_name.h"

namespace ostrel {
namespace {

using Kind = ByteRange::Kind;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct RangeCase {
  const char* header;
  std::int64_t size;
  Kind kind;
  std::int64_t first;
  std::int64_t last;
};

// How a failing case is shown.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << '"' << c.header << "\" against " << c.size << " bytes";
}

class RangeParse : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeParse, ReadsHeaderAgainstFileSize) {
  const RangeCase& c = GetParam();
  ByteRange r = parseByteRange(c.header, c.size);
  EXPECT_EQ(r.kind, c.kind) << '"' << c.header << "\" size " << c.size;
  if (c.kind == Kind::Span) {
    EXPECT_EQ(r.first, c.first) << c.header;
    EXPECT_EQ(r.last, c.last) << c.header;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RangeParse,
    ::testing::Values(
        RangeCase{"", 1000, Kind::Whole, 0, 0},
        RangeCase{"bytes=0-99", 1000, Kind::Span, 0, 99},
        RangeCase{"bytes=100-", 1000, Kind::Span, 100, 999},
        RangeCase{"bytes=100", 1000, Kind::Span, 100, 999},          // no "-": open end
        RangeCase{"bytes=0-5000", 1000, Kind::Span, 0, 999},         // end lowered
        RangeCase{"bytes=999-999", 1000, Kind::Span, 999, 999},
        RangeCase{"bytes=1000-", 1000, Kind::Unsatisfiable, 0, 0},   // start at size
        RangeCase{"bytes=5-3", 1000, Kind::Unsatisfiable, 0, 0},
        RangeCase{"100-199", 1000, Kind::Span, 100, 199},            // prefix optional
        RangeCase{"bytes=", 1000, Kind::Span, 0, 999},
        RangeCase{"bytes", 1000, Kind::Span, 0, 999},                // garbage start -> 0
        RangeCase{"bytes=abc", 1000, Kind::Span, 0, 999},
        RangeCase{"bytes=abc-def", 1000, Kind::Span, 0, 0},
        RangeCase{"bytes=10-x", 1000, Kind::Unsatisfiable, 0, 0},    // end reads as 0
        // Suffix ranges: the last N bytes.
        RangeCase{"bytes=-500", 1000, Kind::Span, 500, 999},
        RangeCase{"bytes=-1", 1000, Kind::Span, 999, 999},
        RangeCase{"bytes=-5000", 1000, Kind::Span, 0, 999},
        RangeCase{"bytes=-0", 1000, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=--5", 1000, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=-x", 1000, Kind::Unsatisfiable, 0, 0},
        // Negative and huge numbers.
        RangeCase{"bytes=5--3", 1000, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=+5-+9", 1000, Kind::Span, 5, 9},
        RangeCase{"bytes=99999999999999999999-", 1000, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=0-99999999999999999999", 1000, Kind::Span, 0, 999},
        RangeCase{"bytes=-99999999999999999999", 1000, Kind::Span, 0, 999},
        RangeCase{"bytes=9223372036854775807-", kMax, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=9223372036854775806-", kMax, Kind::Span, kMax - 1, kMax - 1},
        // Lists: several ranges are ignored (whole file); one is honoured.
        RangeCase{"bytes=0-1,5-6", 1000, Kind::Whole, 0, 0},
        RangeCase{"bytes=0-1, 5-6, 9-", 1000, Kind::Whole, 0, 0},
        RangeCase{"bytes=0-1,", 1000, Kind::Span, 0, 1},
        RangeCase{"bytes= ,  10-20 ", 1000, Kind::Span, 10, 20},
        RangeCase{"bytes=,", 1000, Kind::Span, 0, 999},
        // Empty file: any range is unsatisfiable.
        RangeCase{"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=-5", 0, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=", 0, Kind::Unsatisfiable, 0, 0}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
      return caseName(info.index, info.param.header) + "_of_" + std::to_string(info.param.size);
    });

TEST(LenientInt, ReadsSignedDecimalOrZeroAndClamps) {
  struct { const char* text; std::int64_t value; } cases[] = {
      {"0", 0}, {"42", 42}, {"+42", 42}, {"-42", -42}, {"007", 7},
      {"", 0}, {"-", 0}, {"+", 0}, {"4 2", 0}, {" 42", 0}, {"42x", 0}, {"0x10", 0},
      {"9223372036854775807", kMax}, {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin}, {"-9223372036854775809", kMin},
      {"123456789012345678901234567890", kMax}, {"99999999999999999999x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(readLenientInt64(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace ostrel
