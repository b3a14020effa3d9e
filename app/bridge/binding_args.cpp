#include "app/bridge/binding_args.h"

#include "backend/json/json_writer.h"

namespace ostrel {

using simdjson::dom::element;
using simdjson::dom::element_type;

std::string argumentError(size_t index, const std::string& why) {
  return why.empty() ? why : "argument " + std::to_string(index + 1) + ": " + why;
}

std::string parseArgArray(std::string_view argsJson, size_t count, simdjson::dom::parser& parser,
                          std::vector<element>& items) {
  simdjson::dom::array array;
  if (parser.parse(argsJson.data(), argsJson.size()).get_array().get(array))
    return "arguments are not a JSON array";
  for (element e : array) items.push_back(e);
  if (items.size() != count)
    return "expected " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") +
           ", got " + std::to_string(items.size());
  return {};
}

std::string decodeArg(element v, std::string& out) {
  if (v.is_null()) return out.clear(), std::string();
  std::string_view text;
  if (v.get_string().get(text)) return "expected a text";
  out.assign(text);
  return {};
}

std::string decodeArg(element v, int64_t& out) {
  switch (v.type()) {
    case element_type::NULL_VALUE: out = 0; return {};
    // Only an integer literal: 1.5, 1.0 and 1e3 are refused alike.
    case element_type::INT64: out = int64_t(v); return {};
    case element_type::UINT64: return "integer out of range";
    case element_type::DOUBLE: return "expected an integer, got a number with a fraction";
    default: return "expected an integer";
  }
}

std::string decodeArg(element v, double& out) {
  switch (v.type()) {
    case element_type::NULL_VALUE: out = 0; return {};
    case element_type::INT64: out = double(int64_t(v)); return {};
    case element_type::UINT64: out = double(uint64_t(v)); return {};
    case element_type::DOUBLE: out = double(v); return {};
    default: return "expected a number";
  }
}

std::string decodeArg(element v, bool& out) {
  if (v.is_null()) return out = false, std::string();
  if (v.get_bool().get(out)) return "expected a boolean";
  return {};
}

std::string decodeArg(element v, std::vector<int64_t>& out) {
  out.clear();
  if (v.is_null()) return {};
  simdjson::dom::array array;
  if (v.get_array().get(array)) return "expected a list of integers";
  for (element item : array) {
    int64_t id = 0;
    std::string error = decodeArg(item, id);
    if (!error.empty()) return "list item " + std::to_string(out.size() + 1) + ": " + error;
    out.push_back(id);
  }
  return {};
}

std::string decodeArg(element v, Settings& out) {
  out = Settings{};
  if (v.is_null()) return {};
  if (!v.is_object()) return "expected a settings object";
  if (!decodeSettingsOver(simdjson::minify(v), out)) return "expected a settings object";
  return {};
}

}  // namespace ostrel
