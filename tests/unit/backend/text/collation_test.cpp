// The collation table shared with the page's own test: each case lists
// texts in library order and the order both sides must sort them in.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "backend/text/collation.h"

namespace ostrel {
namespace {

struct CollationCase {
  std::string field;
  std::vector<std::string> input;
  std::vector<std::string> sorted;
};

std::vector<std::string> texts(simdjson::dom::element list) {
  std::vector<std::string> out;
  for (simdjson::dom::element e : list.get_array()) out.emplace_back(std::string_view(e.get_string()));
  return out;
}

std::vector<CollationCase> loadCases() {
  simdjson::dom::parser parser;
  simdjson::dom::element root =
      parser.load(std::string(OSTREL_SOURCE_DIR) + "/tests/fixtures/collation-cases.json");
  std::vector<CollationCase> cases;
  for (simdjson::dom::element c : root.get_array())
    cases.push_back({std::string(std::string_view(c["field"].get_string())), texts(c["input"]),
                     texts(c["sorted"])});
  return cases;
}

// Sorted the way the library's queries sort: by key, then library order.
template <class Before>
std::vector<std::string> sortedBy(const std::vector<std::string>& input, Before before) {
  std::vector<size_t> order(input.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), before);
  std::vector<std::string> out;
  for (size_t i : order) out.push_back(input[i]);
  return out;
}

TEST(Collation, SortsTheSharedTableLikeThePage) {
  const std::vector<CollationCase> cases = loadCases();
  ASSERT_FALSE(cases.empty());
  for (const CollationCase& c : cases) {
    SCOPED_TRACE(c.field + ": " + c.input.front() + " ...");
    CollatedField field{};
    ASSERT_TRUE(collatedFieldOf(c.field, field));
    std::vector<std::string> keys;
    for (const std::string& s : c.input) keys.push_back(collationKey(s, field));
    EXPECT_EQ(sortedBy(c.input, [&](size_t a, size_t b) { return keys[a] < keys[b]; }), c.sorted);
    // The direct comparison agrees with the keys.
    EXPECT_EQ(sortedBy(c.input,
                       [&](size_t a, size_t b) {
                         return compareCollated(c.input[a], c.input[b], field) < 0;
                       }),
              c.sorted);
  }
}

}  // namespace
}  // namespace ostrel
