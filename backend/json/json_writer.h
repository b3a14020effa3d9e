#pragma once
// A small JSON writer that produces the layout of the stored files exactly:
//
//   - pretty (default): two-space indent per level, every object member and
//     every array element on a line of its own, "key": value with one space,
//     an empty array or object as [] / {} on one line, no final newline;
//     compact: no whitespace at all (for answers sent to the page).
//   - members come out in the order they are written (no sorting).
//   - numbers in their shortest exact form: 0, 245.76, 4096, 1e+21, 1e-7
//     (never 0.0); a NaN or infinity, which JSON cannot hold, is written as null.
//   - in text, <, > and & become \u003c, \u003e, \u0026 (and U+2028/U+2029
//     are escaped), so the output can be embedded in a page as is;
//     invalid UTF-8 is replaced by \ufffd, one per bad byte.
//
// Usage (every call returns the writer, so calls chain):
//
//   std::string out;
//   JsonWriter w(out);
//   w.beginObject();
//   w.key("media").null();                     // a list never created
//   w.key("ids").beginArray().value(1).value(2).endArray();
//   w.member("name", "Road trip");             // key + value in one call
//   w.endObject();
//
// The writer does not check the nesting; writing a value where a key is
// due gives invalid JSON. No call allocates beyond growing `out`.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, bool pretty = true) : out_(out), pretty_(pretty) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(bool b);
  JsonWriter& value(double d);
  JsonWriter& value(float f) { return value(static_cast<double>(f)); }
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  JsonWriter& value(T v) {
    if constexpr (std::is_signed_v<T>) return integer(static_cast<int64_t>(v));
    else return unsignedInteger(static_cast<uint64_t>(v));
  }
  JsonWriter& null();

  // key(name).value(v) in one call.
  template <typename T>
  JsonWriter& member(std::string_view name, const T& v) {
    key(name);
    return value(v);
  }
  // A list of scalars, or null when `isNull` (a list never created).
  template <typename T>
  JsonWriter& array(const std::vector<T>& items, bool isNull = false) {
    if (isNull) return null();
    beginArray();
    for (const auto& item : items) value(item);
    return endArray();
  }

 private:
  JsonWriter& integer(int64_t v);
  JsonWriter& unsignedInteger(uint64_t v);
  void beforeValue();
  void newline();
  void open(char bracket);
  void close(char bracket);

  struct Frame {
    bool object;
    size_t count;
  };
  std::string& out_;
  bool pretty_;
  std::vector<Frame> stack_;
};

// Appends `text` as a quoted JSON string with the escapes described above.
void appendJsonString(std::string& out, std::string_view text);
// `text` as a quoted JSON string. The escapes make it a safe JavaScript
// string literal as well, so this is the one quoter for script text too.
std::string jsonString(std::string_view text);
// Appends the shortest exact form of `d` (null for NaN and infinities).
void appendJsonNumber(std::string& out, double d);
// `text` with every invalid UTF-8 byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

}  // namespace ostrel
