#pragma once
#include <ctime>
#include <string>

namespace ostrel {

// Local time in RFC 3339 form to the second, e.g. 2026-03-05T14:07:09+01:00;
// a zero offset is written as Z.
std::string nowStamp();
std::string formatStamp(std::time_t t);

}  // namespace ostrel
