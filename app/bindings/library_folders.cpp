#include "app/bindings/library_folders.h"

#include <algorithm>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"

namespace ostrel {
namespace {

// The listener is set once at start-up, before any folder changes.
std::function<void(const std::string&, bool)>& listener() {
  static std::function<void(const std::string&, bool)> f;
  return f;
}

void tell(const std::string& folder, bool added) {
  if (listener()) listener()(folder, added);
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

void setLibraryFolderListener(std::function<void(const std::string&, bool)> f) { listener() = std::move(f); }

std::vector<std::string> libraryFolders(const SettingsStore& settings) {
  return settings.get().LibraryFolders;
}

void keepLibraryFolders(const Settings& current, Settings& page) {
  page.LibraryFolders = current.LibraryFolders;
  page.LibraryFoldersNull = current.LibraryFoldersNull;
}

void bindLibraryFolders(AppContext& app) {
  bindJson<>(app.host, "getLibraryFolders", [&app] {
    std::string out;
    JsonWriter(out, false).array(libraryFolders(app.settings));
    return out;
  });
  bindJson<std::string>(app.host, "removeLibraryFolder", [&app](const std::string& folder) {
    std::string out;
    JsonWriter(out, false).beginObject().member("ok", forgetLibraryFolder(app.settings, folder)).endObject();
    return out;
  });
}

}  // namespace ostrel
