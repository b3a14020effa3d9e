#include "backend/settings/settings_values.h"

#include <algorithm>
#include <cmath>

#include "backend/json/json_read.h"

namespace ostrel {

namespace {

// The page's lists (core/themes.js, audio/eq-bands.js, the settings dialog,
// the list headings); the unit test reads the page's files to keep them in
// step. A language joins once the page translates every text into it.
constexpr std::string_view kThemes[] = {"ostrel", "dark",  "light", "purple", "pink",
                                        "black",  "tawnel", "ocean", "forest"};
constexpr std::string_view kLanguages[] = {"en"};
constexpr std::string_view kEqPresets[] = {"flat", "bass",      "treble",     "vocal", "rock",
                                           "pop",  "classical", "electronic", "custom"};
constexpr std::string_view kRepeatModes[] = {"none", "all", "one"};
constexpr std::string_view kLayouts[] = {"grid", "list"};
constexpr std::string_view kSortFields[] = {"title",    "artist",   "album",
                                            "dateAdded", "duration", "playCount"};
constexpr std::string_view kSortDirs[] = {"asc", "desc"};

// A folder path longer than the kernel takes cannot name a folder.
constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxLibraryFolders = 1000;
// Room for a few large screens side by side either way from the origin.
constexpr int64_t kMaxWindowPlace = 20000;

bool oneOf(std::span<const std::string_view> choices, const std::string& v) {
  return std::find(choices.begin(), choices.end(), v) != choices.end();
}

bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

struct Limit {
  std::string_view key;
  std::span<const std::string_view> choices;  // for a text of fixed choices
  bool (*valid)(const Settings&);
  void (*reset)(Settings&, const Settings& defaults);
};

template <auto Field>
void resetTo(Settings& s, const Settings& d) {
  s.*Field = d.*Field;
}

template <auto List, auto Null>
void resetListTo(Settings& s, const Settings& d) {
  s.*List = d.*List;
  s.*Null = d.*Null;
}

template <auto Field, const auto& Choices>
Limit textChoice(std::string_view key) {
  return {key, Choices, [](const Settings& s) { return oneOf(Choices, s.*Field); }, resetTo<Field>};
}

const Limit kLimits[] = {
    textChoice<&Settings::Theme, kThemes>("theme"),
    textChoice<&Settings::Language, kLanguages>("language"),
    textChoice<&Settings::EQPreset, kEqPresets>("eqPreset"),
    textChoice<&Settings::RepeatMode, kRepeatModes>("repeatMode"),
    textChoice<&Settings::Layout, kLayouts>("layout"),
    textChoice<&Settings::SortField, kSortFields>("sortField"),
    textChoice<&Settings::SortDir, kSortDirs>("sortDir"),
    {"volume", {}, [](const Settings& s) { return within(s.Volume, 0, 1); }, resetTo<&Settings::Volume>},
    {"windowWidth", {}, [](const Settings& s) { return within(s.WindowWidth, 100, 20000); },
     resetTo<&Settings::WindowWidth>},
    {"windowHeight", {}, [](const Settings& s) { return within(s.WindowHeight, 100, 20000); },
     resetTo<&Settings::WindowHeight>},
    {"windowX", {}, [](const Settings& s) { return within(s.WindowX, -kMaxWindowPlace, kMaxWindowPlace); },
     resetTo<&Settings::WindowX>},
    {"windowY", {}, [](const Settings& s) { return within(s.WindowY, -kMaxWindowPlace, kMaxWindowPlace); },
     resetTo<&Settings::WindowY>},
    {"visualizerMode", {}, [](const Settings& s) { return within(s.VisualizerMode, 0, 2); },
     resetTo<&Settings::VisualizerMode>},
    {"eqBands", {},
     [](const Settings& s) {
       return s.EQBands.size() == 10 &&
              std::all_of(s.EQBands.begin(), s.EQBands.end(), [](double g) { return within(g, -12, 12); });
     },
     resetListTo<&Settings::EQBands, &Settings::EQBandsNull>},
    {"libraryFolders", {},
     [](const Settings& s) {
       return s.LibraryFolders.size() <= kMaxLibraryFolders &&
              std::all_of(s.LibraryFolders.begin(), s.LibraryFolders.end(),
                          [](const std::string& p) { return p.size() <= kMaxPath; });
     },
     resetListTo<&Settings::LibraryFolders, &Settings::LibraryFoldersNull>},
    {"lastOpenFolder", {}, [](const Settings& s) { return s.LastOpenFolder.size() <= kMaxPath; },
     resetTo<&Settings::LastOpenFolder>},
};

const Limit* limitOf(std::string_view key) {
  for (const Limit& l : kLimits) {
    if (json::keyEquals(key, l.key)) return &l;
  }
  return nullptr;
}

}  // namespace

bool resetIfOutOfBounds(std::string_view key, Settings& s) {
  const Limit* l = limitOf(key);
  if (!l || l->valid(s)) return false;
  l->reset(s, DefaultSettings());
  return true;
}

std::span<const std::string_view> settingsChoices(std::string_view key) {
  const Limit* l = limitOf(key);
  return l ? l->choices : std::span<const std::string_view>{};
}

}  // namespace ostrel
