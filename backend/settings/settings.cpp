#include "backend/settings/settings.h"
#include "backend/settings/settings_values.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include <simdjson.h>

#include "backend/json/json_read.h"
#include "backend/json/json_writer.h"
#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"

namespace ostrel {

namespace {

using json::ReadResult;

// A list of texts or numbers; null makes the list absent. An element of the
// wrong type becomes the zero value, so the list keeps its length.
template <typename T>
ReadResult readList(simdjson::dom::element v, std::vector<T>& out, bool& isNull, bool& clean) {
  if (v.is_null()) {
    out.clear();
    isNull = true;
    return ReadResult::Taken;
  }
  simdjson::dom::array arr;
  if (v.get_array().get(arr)) return ReadResult::Mismatch;
  out.clear();
  isNull = false;
  for (simdjson::dom::element el : arr) {
    T item{};
    ReadResult r;
    if constexpr (std::is_same_v<T, std::string>) r = json::readString(el, item);
    else r = json::readDouble(el, item);
    if (r == ReadResult::Mismatch) clean = false;
    out.push_back(std::move(item));
  }
  return ReadResult::Taken;
}

ReadResult readField(std::string_view key, simdjson::dom::element v, Settings& s, bool& clean) {
  using json::keyEquals;
  if (keyEquals(key, "theme")) return json::readString(v, s.Theme);
  if (keyEquals(key, "language")) return json::readString(v, s.Language);
  if (keyEquals(key, "volume")) return json::readDouble(v, s.Volume);
  if (keyEquals(key, "isMuted")) return json::readBool(v, s.IsMuted);
  if (keyEquals(key, "windowWidth")) return json::readInt64(v, s.WindowWidth);
  if (keyEquals(key, "windowHeight")) return json::readInt64(v, s.WindowHeight);
  if (keyEquals(key, "windowX")) return json::readInt64(v, s.WindowX);
  if (keyEquals(key, "windowY")) return json::readInt64(v, s.WindowY);
  if (keyEquals(key, "isMaximized")) return json::readBool(v, s.IsMaximized);
  if (keyEquals(key, "libraryFolders")) return readList(v, s.LibraryFolders, s.LibraryFoldersNull, clean);
  if (keyEquals(key, "lastOpenFolder")) return json::readString(v, s.LastOpenFolder);
  if (keyEquals(key, "eqPreset")) return json::readString(v, s.EQPreset);
  if (keyEquals(key, "eqBands")) return readList(v, s.EQBands, s.EQBandsNull, clean);
  if (keyEquals(key, "shuffleOn")) return json::readBool(v, s.ShuffleOn);
  if (keyEquals(key, "repeatMode")) return json::readString(v, s.RepeatMode);
  if (keyEquals(key, "visualizerMode")) return json::readInt64(v, s.VisualizerMode);
  if (keyEquals(key, "layout")) return json::readString(v, s.Layout);
  if (keyEquals(key, "sortField")) return json::readString(v, s.SortField);
  if (keyEquals(key, "sortDir")) return json::readString(v, s.SortDir);
  if (keyEquals(key, "visualizerOn")) return json::readBool(v, s.VisualizerOn);
  return ReadResult::Taken;  // unknown keys are ignored
}

}  // namespace

Settings DefaultSettings() {
  Settings s;
  s.Theme = "ostrel";
  s.Language = "en";
  s.Volume = 0.8;
  s.WindowWidth = 1380;
  s.WindowHeight = 920;
  s.LibraryFolders = {};
  s.LibraryFoldersNull = false;
  s.EQPreset = "flat";
  s.EQBands.assign(10, 0.0);
  s.EQBandsNull = false;
  s.RepeatMode = "none";
  s.VisualizerMode = 0;
  s.Layout = "grid";
  s.SortField = "dateAdded";
  s.SortDir = "desc";
  s.VisualizerOn = true;
  return s;
}

std::string settingsPath() { return joinPath(dataFolder(), "settings.json"); }

bool decodeSettingsOver(std::string_view text, Settings& base, bool* clean) {
  bool ok = true;
  bool cleanLocal = true;
  // A byte-order mark is not JSON; refuse it rather than guess.
  if (text.starts_with("\xEF\xBB\xBF")) ok = false;
  simdjson::dom::parser parser;
  simdjson::dom::object obj;
  if (ok) {
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    ok = !parser.parse(padded).get(root) && !root.get_object().get(obj);
  }
  if (ok) {
    // Fields come in file order, so of two keys differing only in case the
    // later one wins.
    for (auto [key, value] : obj) {
      if (readField(key, value, base, cleanLocal) == ReadResult::Mismatch) cleanLocal = false;
      // A value out of bounds is not damage: it falls back on its own and
      // the file stays where it is.
      resetIfOutOfBounds(key, base);
    }
  }
  if (clean) *clean = ok && cleanLocal;
  return ok;
}

std::string encodeSettings(const Settings& s) {
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.member("theme", s.Theme).member("language", s.Language).member("volume", s.Volume);
  w.member("isMuted", s.IsMuted).member("windowWidth", s.WindowWidth);
  w.member("windowHeight", s.WindowHeight).member("windowX", s.WindowX);
  w.member("windowY", s.WindowY).member("isMaximized", s.IsMaximized);
  w.key("libraryFolders").array(s.LibraryFolders, s.LibraryFoldersNull && s.LibraryFolders.empty());
  w.member("lastOpenFolder", s.LastOpenFolder).member("eqPreset", s.EQPreset);
  w.key("eqBands").array(s.EQBands, s.EQBandsNull && s.EQBands.empty());
  w.member("shuffleOn", s.ShuffleOn).member("repeatMode", s.RepeatMode);
  w.member("visualizerMode", s.VisualizerMode).member("layout", s.Layout);
  w.member("sortField", s.SortField).member("sortDir", s.SortDir);
  w.member("visualizerOn", s.VisualizerOn);
  w.endObject();
  return out;
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)), current_(DefaultSettings()) {
  std::string text;
  struct stat st{};
  bool exists = ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (exists && st.st_size > kMaxSettingsFile) {
    // Twenty short values never come near this; reading it would hold the
    // start for as long as the file takes to read and parse.
    setAsidePending_ = path_;
  } else if (readWholeFile(path_, text)) {
    bool clean = true;
    bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    Settings decoded = current_;
    if (!blank && decodeSettingsOver(text, decoded, &clean)) current_ = std::move(decoded);
    // Keep a file we could not take whole until the next save replaces it.
    if (!blank && !clean) setAsidePending_ = path_;
  } else if (exists) {
    setAsidePending_ = path_;
  }
}

std::optional<std::string> SettingsStore::keepDamagedFileAside() {
  std::unique_lock lock(mu_);
  if (setAsidePending_.empty()) return std::nullopt;
  std::string keptAs = setAsideBadFile(setAsidePending_);
  if (keptAs.empty()) return keptAs;  // the next save tries again, and refuses to overwrite it
  setAsidePending_.clear();
  writeFileAtomic(path_, encodeSettings(current_));
  return keptAs;
}

Settings SettingsStore::get() const {
  std::shared_lock lock(mu_);
  return current_;
}

// Stores `s` as current and writes it; the caller holds the write lock.
std::string SettingsStore::storeLocked(const Settings& s) {
  current_ = s;
  if (!setAsidePending_.empty()) {
    struct stat st{};
    if (setAsideBadFile(setAsidePending_).empty() && ::stat(setAsidePending_.c_str(), &st) == 0) {
      return "cannot keep the unreadable " + setAsidePending_ + " aside; not overwriting it";
    }
    setAsidePending_.clear();
  }
  return writeFileAtomic(path_, encodeSettings(s));
}

std::string SettingsStore::save(const Settings& s) {
  std::unique_lock lock(mu_);
  return storeLocked(s);
}

std::string SettingsStore::update(const std::function<void(Settings&)>& change) {
  std::unique_lock lock(mu_);
  Settings s = current_;
  change(s);
  return storeLocked(s);
}

}  // namespace ostrel
