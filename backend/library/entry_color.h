#pragma once
#include <string>
#include <string_view>

namespace ostrel {

// The accent colour of a new entry: one of ten palette colours, chosen by
// the code-point sum of its title, so a title always gets the same colour.
std::string colorForTitle(std::string_view title);

}  // namespace ostrel
