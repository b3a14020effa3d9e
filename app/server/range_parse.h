// Reading of the "Range" request header for the media server.
//
// The reading is deliberately lenient (media elements and thumbnail fetchers
// only ever send "bytes=N-" or "bytes=N-M", and odd values must never become
// an error page the player cannot recover from):
//   - a leading "bytes=" is dropped; a value without it is read the same way;
//   - "N-M" serves N..M, "N-" and "N" serve N..end, M is lowered to the last
//     byte of the file;
//   - "-K" (suffix) serves the last K bytes, the whole file when K exceeds it;
//   - a list of several ranges ("0-1,5-6") is ignored and the whole file is
//     sent as a plain 200 answer, which HTTP allows and every client handles;
//   - a number that is not a decimal number reads as 0, one beyond the 64-bit
//     range reads as the nearest 64-bit limit;
//   - a start beyond the end, a negative start, a suffix of zero bytes and any
//     range on an empty file are unsatisfiable (416).
// Pure function: no I/O, no allocation, safe on any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostrel {

struct ByteRange {
  enum class Kind {
    Whole,          // no usable range: answer 200 with the whole file
    Span,           // answer 206 with bytes first..last (inclusive)
    Unsatisfiable,  // answer 416 "invalid range"
  };
  Kind kind = Kind::Whole;
  std::int64_t first = 0;
  std::int64_t last = -1;
};

// Reads a signed decimal 64-bit number the lenient way described above:
// an optional sign then digits only; anything else reads as 0, values beyond
// the 64-bit range as the nearest limit.
std::int64_t readLenientInt64(std::string_view text);

// Reads `header` (the raw "Range" value, possibly empty) against a file of
// `size` bytes (size >= 0).
ByteRange parseByteRange(std::string_view header, std::int64_t size);

}  // namespace ostrel
