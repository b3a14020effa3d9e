#pragma once
// Offering the player to the desktop for its media files: an XDG desktop
// entry in the user's applications folder (the open command with the
// files, the media types of the twenty extensions, the icon) and the icon
// in the user's hicolor theme. Written at every start, but a file is only
// replaced when its bytes change, so a moved executable is picked up and an
// unchanged one costs nothing. Nothing is ever made the default program.
//
// Threading: any thread; not meant to run twice at once.

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

inline constexpr const char* kDesktopEntryName = "ostrel-media-player.desktop";
inline constexpr const char* kIconName = "ostrel-media-player";

// The media types the entry lists, for the twenty extensions, each once.
std::vector<std::string> offeredMimeTypes();

// One argument of an Exec line: in double quotes with `"`, `` ` ``, `$` and
// `\` escaped, `%` doubled, and then the escapes of a desktop-entry string
// (`\` doubled again, control characters as \n, \t, \r), so that the
// desktop hands the program exactly `arg`.
std::string desktopExecQuote(std::string_view arg);

// The whole entry for the executable at `exePath`.
std::string desktopEntryText(const std::string& exePath);

struct RegistrationResult {
  bool entryChanged = false;  // the desktop entry was (re)written
  std::string error;          // the first failure; the rest still ran
};

// Writes the entry, marked with kGeneratedMark, and the icons (the PNG images of `icoBytes`, each under
// its size) below `dataHome` (empty: $XDG_DATA_HOME, else ~/.local/share),
// and runs update-desktop-database on the applications folder, when that
// program is present, after the entry changed.
RegistrationResult registerAssociations(const std::string& exePath, std::string_view icoBytes,
                                        const std::string& dataHome = "");

// The line that marks an entry registerAssociations wrote, so that only
// such an entry is ever removed again (one the user made stays).
inline constexpr const char* kGeneratedMark = "X-Ostrel-Generated=true";

// The desktop entry an installed prefix carries for the program at
// `exePath` (<prefix>/share/applications/<entry> for <prefix>/bin/<exe>),
// when that file exists; empty otherwise, as in a build folder.
std::string installedEntryFor(const std::string& exePath);

// Removes the user's entry below `dataHome` (as registerAssociations
// places it) only when it carries kGeneratedMark, then tells the desktop.
// Returns whether it removed one.
bool removeGeneratedEntry(const std::string& dataHome = "");

// The absolute path of the running executable; empty when unknown.
std::string runningExecutablePath();

}  // namespace ostrel
