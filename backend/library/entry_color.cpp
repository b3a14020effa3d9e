#include "backend/library/entry_color.h"

#include "backend/text/text_fold.h"

namespace ostrel {

std::string colorForTitle(std::string_view title) {
  static constexpr const char* kPalette[10] = {"#e10a17", "#6d7cff", "#47d18c", "#b57cec",
                                               "#ff7eb3", "#ffa500", "#38bdf8", "#4ade80",
                                               "#d65a00", "#ff3b46"};
  int64_t sum = codePointSum(title);
  if (sum < 0) sum = -sum;
  return kPalette[sum % 10];
}

}  // namespace ostrel
