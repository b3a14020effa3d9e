#include "app/update/update_check.h"

#include <re2/re2.h>
#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "backend/json/json_read.h"
#include "backend/json/json_writer.h"

namespace ostrel {
namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The app id in double quotes with JSON escapes.
std::string quotedAppId() {
  std::string out;
  appendJsonString(out, kAppId);
  return out;
}

const RE2& versionPattern() {
  static const RE2 pattern(
      R"re((?is)<span[^>]*\bclass\s*=\s*["'][^"']*\bversion\b[^"']*["'][^>]*>\s*v?\s*([0-9]+(?:\.[0-9]+)*))re");
  return pattern;
}

// A decimal integer with an optional sign; 0 when it is not one, the
// nearest 64-bit limit when it is too large.
int64_t versionPiece(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  constexpr uint64_t maxPositive = std::numeric_limits<int64_t>::max();
  if (ec == std::errc::result_out_of_range || magnitude > maxPositive + (negative ? 1 : 0))
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::vector<std::string_view> splitDots(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t dot; (dot = text.find('.', start)) != std::string_view::npos; start = dot + 1)
    pieces.push_back(text.substr(start, dot - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

// Reads one app object's "id" and "version" (keys without regard to case,
// the later of a repeated key winning); false when either is not text.
bool readApp(simdjson::dom::object app, std::string& id, std::string& version) {
  for (auto field : app) {
    std::string* target = json::keyEquals(field.key, "id")        ? &id
                          : json::keyEquals(field.key, "version") ? &version
                                                                   : nullptr;
    if (target && json::readString(field.value, *target) == json::ReadResult::Mismatch) return false;
  }
  return true;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  const auto pa = splitDots(a);
  const auto pb = splitDots(b);
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const int64_t x = i < pa.size() ? versionPiece(pa[i]) : 0;
    const int64_t y = i < pb.size() ? versionPiece(pb[i]) : 0;
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

std::string versionFromPage(std::string_view html) {
  std::string version;
  if (!RE2::PartialMatch(re2::StringPiece(html.data(), html.size()), versionPattern(), &version))
    return "";
  return std::string(trim(version));
}

VersionResult versionFromCatalogue(std::string_view text) {
  const std::string bad = "update check: bad catalogue: ";
  simdjson::dom::parser parser;
  simdjson::padded_string padded(text);
  simdjson::dom::element root;
  if (auto e = parser.parse(padded).get(root); e) return {"", bad + simdjson::error_message(e)};
  // null is an empty catalogue; any other non-object is not a catalogue.
  simdjson::dom::object object;
  if (!root.is_null() && root.get(object) != simdjson::SUCCESS) return {"", bad + "not an object"};
  std::vector<simdjson::dom::element> apps;
  if (!root.is_null()) {
    for (auto field : object) {
      if (!json::keyEquals(field.key, "apps") || field.value.is_null()) continue;
      simdjson::dom::array list;
      if (field.value.get(list) != simdjson::SUCCESS) return {"", bad + "\"apps\" is not an array"};
      apps.clear();
      for (simdjson::dom::element item : list) apps.push_back(item);
    }
  }
  for (simdjson::dom::element item : apps) {
    simdjson::dom::object app;
    std::string id, version;
    if (item.is_null()) continue;
    if (item.get(app) != simdjson::SUCCESS || !readApp(app, id, version))
      return {"", bad + "an app is not an object of texts"};
    if (id != kAppId) continue;
    version = std::string(trim(version));
    if (version.empty()) return {"", "update check: no version listed for " + quotedAppId()};
    return {version, ""};
  }
  return {"", "update check: " + quotedAppId() + " not found in catalogue"};
}

VersionResult versionFromAPI(Deadline deadline, const std::string& base) {
  HttpBody got = httpGetBody(deadline, catalogueUrl(base));
  if (!got.error.empty()) return {"", "update check: " + got.error};
  return versionFromCatalogue(got.body);
}

VersionResult fetchSiteVersion(const std::string& base, std::chrono::milliseconds deadline) {
  const Deadline until = std::chrono::steady_clock::now() + deadline;
  HttpBody page = httpGetBody(until, storePageUrl(base));
  if (page.error.empty()) {
    std::string version = versionFromPage(page.body);
    if (!version.empty()) return {version, ""};
  }
  return versionFromAPI(until, base);
}

UpdateInfo checkForUpdate(const std::string& base, std::chrono::milliseconds deadline) {
  UpdateInfo info;
  info.CurrentVersion = kAppVersion;
  info.URL = storePageUrl(base);
  VersionResult latest = fetchSiteVersion(base, deadline);
  if (!latest.error.empty()) {
    info.Error = latest.error;
    return info;
  }
  info.LatestVersion = latest.version;
  info.UpdateNeeded = compareVersions(latest.version, kAppVersion) > 0;
  return info;
}

std::string updateInfoJson(const UpdateInfo& info) {
  std::string out;
  JsonWriter w(out, false);
  w.beginObject()
      .member("updateNeeded", info.UpdateNeeded)
      .member("currentVersion", info.CurrentVersion)
      .member("latestVersion", info.LatestVersion)
      .member("url", info.URL);
  if (!info.Error.empty()) w.member("error", info.Error);
  w.endObject();
  return out;
}

std::string checkForUpdateJSON(const std::string& base) {
  return updateInfoJson(checkForUpdate(base));
}

}  // namespace ostrel
