#pragma once
// Unicode-aware text comparison used by the queries, the lyrics lookup and
// the entry colours. UTF-8 in; bytes that are not valid UTF-8 are kept as
// they are (lowerInto) or compared byte for byte (foldEquals).

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// Unicode simple lower-case mapping of every code point ("ÄBC" -> "äbc").
std::string lowerText(std::string_view s);
// Same, into `out` (cleared first) so hot loops can reuse one buffer.
void lowerInto(std::string_view s, std::string& out);

// Equality under Unicode simple case folding: "Björk" equals "BJÖRK", the
// final sigma equals sigma, and "ß" stays different from "ss".
bool foldEquals(std::string_view a, std::string_view b);

// Sum of the code points of `s` decoded as UTF-8; every byte that does not
// start a valid sequence counts as U+FFFD and advances by one byte.
int64_t codePointSum(std::string_view s);

}  // namespace ostrel
