#include "app/library/library_folders.h"

#include <algorithm>
#include <mutex>

namespace ostrel {
namespace {

// Set at start-up and cleared at shutdown while scans may be running, so
// it is read and written under its lock (and called outside it).
std::mutex listenerMu;
std::function<void(const std::string&, bool)> listener;

void tell(const std::string& folder, bool added) {
  std::function<void(const std::string&, bool)> f;
  {
    std::lock_guard lk(listenerMu);
    f = listener;
  }
  if (f) f(folder, added);
}

std::string normalised(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

void rememberLibraryFolder(SettingsStore& settings, const std::string& folder) {
  std::string f = normalised(folder);
  if (f.empty()) return;
  bool added = false;
  settings.update([&](Settings& s) {
    if (std::find(s.LibraryFolders.begin(), s.LibraryFolders.end(), f) != s.LibraryFolders.end()) return;
    s.LibraryFolders.push_back(f);
    s.LibraryFoldersNull = false;
    added = true;
  });
  if (added) tell(f, true);
}

bool forgetLibraryFolder(SettingsStore& settings, const std::string& folder) {
  std::string f = normalised(folder);
  bool removed = false;
  settings.update([&](Settings& s) { removed = std::erase(s.LibraryFolders, f) > 0; });
  if (removed) tell(f, false);
  return removed;
}

void setLibraryFolderListener(std::function<void(const std::string&, bool)> f) {
  std::lock_guard lk(listenerMu);
  listener = std::move(f);
}

std::vector<std::string> libraryFolders(const SettingsStore& settings) {
  return settings.get().LibraryFolders;
}

void keepLibraryFolders(const Settings& current, Settings& page) {
  page.LibraryFolders = current.LibraryFolders;
  page.LibraryFoldersNull = current.LibraryFoldersNull;
}

}  // namespace ostrel
