#pragma once
// The folders the user has scanned, kept in the settings' libraryFolders:
// remembered after each scan, shown (with remove buttons) in the settings
// dialog, watched while the player runs and rescanned at start-up.
//
// The host owns the list: a settings record saved by the page keeps the
// host's list, whatever the page's copy says. Thread-safe.

#include <functional>
#include <string>
#include <vector>

#include "backend/settings/settings.h"

namespace ostrel {

// Adds `folder` (trailing "/" dropped) when it is not in the list yet.
void rememberLibraryFolder(SettingsStore& settings, const std::string& folder);
// Removes `folder`; returns whether it was there.
bool forgetLibraryFolder(SettingsStore& settings, const std::string& folder);
std::vector<std::string> libraryFolders(const SettingsStore& settings);
// Told of every folder added to (true) or removed from (false) the list;
// an empty function stops telling.
void setLibraryFolderListener(std::function<void(const std::string&, bool)> listener);
// For the page's settings saves: `page` takes the host's list from `current`.
void keepLibraryFolders(const Settings& current, Settings& page);

}  // namespace ostrel
