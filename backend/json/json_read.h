#pragma once
// Reading helpers over simdjson for the stored files and the page's
// arguments. They follow one set of rules everywhere:
//
//   - keys are matched without regard to letter case (keyEquals), and when a
//     key occurs twice the later one wins (callers iterate fields in order);
//   - a value of the wrong JSON type leaves the target as it was and is
//     reported as ReadResult::Mismatch, so the caller can take the rest;
//   - null leaves a scalar target as it was (ReadResult::Null);
//   - ReadResult::Broken means the text is not JSON at that point: stop.
//
// The ondemand helpers take the value by reference and consume it. Strings
// without escapes are copied straight from the input buffer, which keeps the
// parser's own string buffer untouched (it matters for large files).

#include <simdjson.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::json {

enum class ReadResult { Taken, Null, Mismatch, Broken };

// Case-insensitive key match in the manner of Unicode simple folding for
// ASCII names: "nextid", "NEXTID" and "nextId" all match "nextId"; so do the
// Kelvin sign for k and the long s for s.
bool keyEquals(std::string_view key, std::string_view name);

// The key of a field, unescaped only when it holds escapes (scratch holds
// the unescaped text then). Empty view + ok=false when the key is broken.
std::string_view fieldKey(simdjson::ondemand::field& field, std::string& scratch, bool& ok);

ReadResult readString(simdjson::ondemand::value& v, std::string& out);
ReadResult readInt64(simdjson::ondemand::value& v, int64_t& out);
ReadResult readDouble(simdjson::ondemand::value& v, double& out);
ReadResult readBool(simdjson::ondemand::value& v, bool& out);

ReadResult readString(simdjson::dom::element v, std::string& out);
ReadResult readInt64(simdjson::dom::element v, int64_t& out);
ReadResult readDouble(simdjson::dom::element v, double& out);
ReadResult readBool(simdjson::dom::element v, bool& out);

// Reads a whole file into a buffer with simdjson's padding. False when the
// file cannot be read.
bool loadPadded(const std::string& path, simdjson::padded_string& out);

// Whether a simdjson error is a type or range error in one value (the rest
// of the text can still be taken) rather than broken JSON.
bool isValueError(simdjson::error_code e);

}  // namespace ostrel::json
