#pragma once
// The user's preferences, one record per process, persisted as settings.json.
// Guarded by one reader-writer lock; safe to call from any thread.

#include <cstdint>
#include <functional>
#include <string>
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
// Loads the file at `path` (settingsPath() when empty); later saves write
// to the same file. A file that exists but is not taken whole is kept
// beside as "<file>.bad-<time stamp>" before the next save replaces it.
Settings LoadSettings(const std::string& path = {});
Settings GetSettings();
std::string SaveSettings(const Settings& s);  // empty on success
// Changes the current record and saves it as one step, so that two writers
// of different fields (the page, the window's geometry) never undo each
// other's change. `change` runs under the settings lock: keep it short and
// call no settings function from it. Empty on success.
std::string UpdateSettings(const std::function<void(Settings&)>& change);
std::string settingsPath();

// JSON form of a record (the stored layout), and decoding of an object over
// `base` with the reading rules (case-insensitive keys, wrong types ignored).
std::string encodeSettings(const Settings& s);
// Returns false (base untouched) when the text is not a JSON object; `clean`
// tells whether every value was taken.
bool decodeSettingsOver(std::string_view json, Settings& base, bool* clean = nullptr);

}  // namespace ostrel
