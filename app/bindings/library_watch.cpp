#include "app/bindings/library_watch.h"

#include <set>
#include <unistd.h>

#include "app/bridge/script_text.h"
#include "app/bindings/library_tags.h"
#include "backend/json/json_writer.h"
#include "backend/tags/settling_files.h"
#include "platform/folder_watch.h"

namespace ostrel {

struct LibraryWatch::Impl {
  AppContext& app;
  SettlingFiles settling;
  std::mutex mu;  // guards missing and tickArmed
  std::set<int64_t> missing;
  bool tickArmed = false;
  std::unique_ptr<FolderWatch> watcher;

  explicit Impl(AppContext& a) : app(a) {
    watcher = makeFolderWatch([this](const FolderChange& c) { onChange(c); });
  }

  void onChange(const FolderChange& c) {
    switch (c.kind) {
      case FolderChange::Kind::Written:
        if (isSupportedMedia(c.path)) {
          settling.note(c.path);
          armTick();
        }
        break;
      case FolderChange::Kind::Removed: markMissing(c.path, c.isFolder); break;
      case FolderChange::Kind::Moved: moved(c); break;
    }
  }

  void moved(const FolderChange& c) {
    std::vector<MediaFile> entries = app.library.MoveMediaPaths(c.oldPath, c.path);
    if (!entries.empty()) {
      app.scripts.debouncedSave();
      app.scripts.postEval(libraryDeltaScript(entries));
    } else if (!c.isFolder && isSupportedMedia(c.path)) {
      settling.note(c.path);  // e.g. a download renamed from "song.mp3.part"
      armTick();
    }
  }

  void armTick() {
    {
      std::lock_guard lk(mu);
      if (tickArmed) return;
      tickArmed = true;
    }
    app.tasks.after(std::chrono::milliseconds(250), [this] { app.tasks.run([this] { tick(); }); });
  }

  void tick() {
    {
      std::lock_guard lk(mu);
      tickArmed = false;
    }
    std::vector<std::string> complete = settling.settled();
    if (!complete.empty()) takeIn(complete);
    if (!settling.empty()) armTick();
  }

  // Complete files: new ones become entries, returning ones available again.
  void takeIn(const std::vector<std::string>& paths) {
    bool added = false;
    for (const std::string& p : paths) added |= app.library.ScanDirectoryFast(p).first > 0;
    std::vector<MediaFile> entries = app.library.GetMediaByPaths(paths);
    bool back = false;
    {
      std::lock_guard lk(mu);
      for (const MediaFile& m : entries) back |= missing.erase(m.ID) > 0;
    }
    if (back) announceAvailability();
    if (added) {
      app.scripts.postEval(libraryDeltaScript(entries));
      if (app.libraryGrew) app.libraryGrew();
    }
  }

  void markMissing(const std::string& path, bool folder) {
    std::vector<int64_t> ids;
    if (!folder) {
      for (const MediaFile& m : app.library.GetMediaByPaths({path})) ids.push_back(m.ID);
    } else if (auto all = app.library.GetAllMedia()) {
      std::string below = path + "/";
      for (const MediaFile& m : *all)
        if (m.FilePath.compare(0, below.size(), below) == 0) ids.push_back(m.ID);
    }
    if (ids.empty()) return;
    {
      std::lock_guard lk(mu);
      missing.insert(ids.begin(), ids.end());
    }
    announceAvailability();
  }

  void announceAvailability() {
    std::vector<int64_t> ids;
    {
      std::lock_guard lk(mu);
      ids.assign(missing.begin(), missing.end());
    }
    app.scripts.postEval(availabilityScript(ids));
  }
};

LibraryWatch::LibraryWatch(AppContext& app) : impl_(std::make_unique<Impl>(app)) {}
LibraryWatch::~LibraryWatch() = default;
void LibraryWatch::watch(const std::string& folder) { impl_->watcher->watch(folder); }
void LibraryWatch::unwatch(const std::string& folder) { impl_->watcher->unwatch(folder); }

void LibraryWatch::checkAvailability() {
  std::set<int64_t> gone;
  if (auto all = impl_->app.library.GetAllMedia())
    for (const MediaFile& m : *all)
      if (::access(m.FilePath.c_str(), F_OK) != 0) gone.insert(m.ID);
  {
    std::lock_guard lk(impl_->mu);
    impl_->missing = std::move(gone);
  }
  impl_->announceAvailability();
}

std::vector<int64_t> LibraryWatch::unavailable() {
  std::lock_guard lk(impl_->mu);
  return {impl_->missing.begin(), impl_->missing.end()};
}

std::string availabilityScript(const std::vector<int64_t>& unavailable) {
  std::string json;
  JsonWriter w(json, false);
  w.beginObject().key("unavailable").array(unavailable).endObject();
  return "window.onMediaAvailability&&window.onMediaAvailability(" + jsonString(json) + ")";
}

}  // namespace ostrel
