#pragma once
// The user's preferences: the record, its stored JSON form and the reading
// rules (pure functions), and the SettingsStore that keeps the current
// record of a run and its settings.json.

#include <cstdint>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct Settings {
  std::string Theme;
  std::string Language;
  double Volume = 0;
  bool IsMuted = false;
  int64_t WindowWidth = 0;
  int64_t WindowHeight = 0;
  int64_t WindowX = 0;
  int64_t WindowY = 0;
  bool IsMaximized = false;
  std::vector<std::string> LibraryFolders;
  bool LibraryFoldersNull = true;  // zero value: absent list, written as null
  std::string LastOpenFolder;
  std::string EQPreset;
  std::vector<double> EQBands;
  bool EQBandsNull = true;
  bool ShuffleOn = false;
  std::string RepeatMode;
  int64_t VisualizerMode = 0;
  std::string Layout;
  std::string SortField;
  std::string SortDir;
  bool VisualizerOn = false;
};

Settings DefaultSettings();
// A settings file larger than this is not read at all: it is set aside.
constexpr long kMaxSettingsFile = 1 << 20;
// <data folder>/settings.json
std::string settingsPath();

// The current record and its file. Owned by the application; safe to call
// from any thread (one reader-writer lock).
class SettingsStore {
 public:
  // Loads the file at `path`; later saves write to the same file,
  // atomically. A file that exists but is not taken whole is kept beside
  // as "<file>.bad-<time stamp>" before the next save replaces it.
  explicit SettingsStore(std::string path);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& path() const { return path_; }
  // Called once at start-up: when the file was not taken whole (damaged,
  // unreadable, larger than kMaxSettingsFile), moves it aside now and writes
  // the record taken from it. Where it went (empty when it could not be
  // moved), or nullopt when the file was whole or missing.
  std::optional<std::string> keepDamagedFileAside();
  Settings get() const;
  std::string save(const Settings& s);  // empty on success
  // Changes the current record and saves it as one step, so that two
  // writers of different fields (the page, the window's geometry) never
  // undo each other's change. `change` runs under the store's lock: keep it
  // short and call no member of this store from it. Empty on success.
  std::string update(const std::function<void(Settings&)>& change);

 private:
  std::string storeLocked(const Settings& s);

  mutable std::shared_mutex mu_;
  const std::string path_;
  Settings current_;             // guarded by mu_
  std::string setAsidePending_;  // guarded by mu_
};

// JSON form of a record (the stored layout), and decoding of an object over
// `base` with the reading rules (case-insensitive keys, wrong types ignored,
// a value outside its field's bounds in settings_values.h takes the default;
// keys absent from the text keep base's value).
std::string encodeSettings(const Settings& s);
// Returns false (base untouched) when the text is not a JSON object; `clean`
// tells whether every value was taken.
bool decodeSettingsOver(std::string_view json, Settings& base, bool* clean = nullptr);

}  // namespace ostrel
