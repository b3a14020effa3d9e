// The lines the benchmark reads: what a page may post as a mark, and what is
// refused rather than printed as given.
#include "platform/linux/startup_marks.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct MarkCase {
  const char* message;
  const char* line;  // nullptr: refused
};

const MarkCase kCases[] = {
    {"first-cards", "ostrel-mark first-cards 1234.5\n"},
    {"whole_library2", "ostrel-mark whole_library2 1234.5\n"},
    {"search-key 12.5", "ostrel-mark search-key 1234.5 12.5\n"},
    {"record-play 3", "ostrel-mark record-play 1234.5 3\n"},
    {"a 123456789012", "ostrel-mark a 1234.5 123456789012\n"},
    {"", nullptr},
    {" 12", nullptr},
    {"name ", nullptr},
    {"name  12", nullptr},
    {"name 12 13", nullptr},
    {"name -1", nullptr},
    {"name +1", nullptr},
    {"name 1e3", nullptr},
    {"name 1.2.3", nullptr},
    {"name .5", nullptr},
    {"name 5.", nullptr},
    {"name NaN", nullptr},
    {"name 1234567890123", nullptr},
    {"name 12\n", nullptr},
    {"name\nostrel-mark fake 1", nullptr},
    {"na.me", nullptr},
    {"näme", nullptr},
    {"name\t12", nullptr},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},  // 65
};

TEST(StartupMarks, MarkLineAcceptsNamesAndPlainNumbersOnly) {
  for (const MarkCase& c : kCases) {
    const auto line = markLine(c.message, 1234.5);
    if (c.line) {
      ASSERT_TRUE(line.has_value()) << c.message;
      EXPECT_EQ(*line, c.line);
    } else {
      EXPECT_FALSE(line.has_value()) << c.message << " -> " << line.value_or("");
    }
  }
}

}  // namespace
}  // namespace ostrel
