#include "app/library/library_watch.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/bridge/script_text.h"
#include "app/library/page_updates.h"
#include "backend/json/json_writer.h"
#include "backend/tags/settling_files.h"
#include "platform/folder_watch.h"

namespace ostrel {

namespace {

void sortAndDropRepeats(std::vector<int64_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

struct LibraryWatch::Impl {
  Library& library;
  Tasks& tasks;
  ScriptQueue& scripts;
  std::function<void()> grew;
  SettlingFiles settling;
  std::mutex mu;  // guards missing and tickArmed
  std::vector<int64_t> missing;  // ids, sorted: 8 bytes each, a whole library may be gone

  bool markAvailable(int64_t id) {
    auto at = std::lower_bound(missing.begin(), missing.end(), id);
    if (at == missing.end() || *at != id) return false;
    missing.erase(at);
    return true;
  }
  bool tickArmed = false;
  std::unique_ptr<FolderWatch> watcher;

  Impl(Library& l, Tasks& t, ScriptQueue& s, std::function<void()> g)
      : library(l), tasks(t), scripts(s), grew(std::move(g)) {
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
    std::vector<MediaFile> entries = library.MoveMediaPaths(c.oldPath, c.path);
    if (!entries.empty()) {
      scripts.debouncedSave();
      scripts.postEval(libraryDeltaScript(entries));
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
    tasks.after(std::chrono::milliseconds(250), [this] { tasks.run([this] { tick(); }); });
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
    for (const std::string& p : paths) added |= library.ScanDirectoryFast(p).first > 0;
    std::vector<MediaFile> entries = library.GetMediaByPaths(paths);
    bool back = false;
    {
      std::lock_guard lk(mu);
      for (const MediaFile& m : entries) back |= markAvailable(m.ID);
    }
    if (back) announceAvailability();
    if (added) {
      scripts.postEval(libraryDeltaScript(entries));
      if (grew) grew();
    }
  }

  void markMissing(const std::string& path, bool folder) {
    std::vector<int64_t> ids;
    if (!folder) {
      for (const MediaFile& m : library.GetMediaByPaths({path})) ids.push_back(m.ID);
    } else {
      const std::string below = path + "/";
      library.VisitMediaInSteps([&](std::span<const MediaFile> step) {
        for (const MediaFile& m : step)
          if (m.FilePath.compare(0, below.size(), below) == 0) ids.push_back(m.ID);
      });
    }
    if (ids.empty()) return;
    {
      std::lock_guard lk(mu);
      missing.insert(missing.end(), ids.begin(), ids.end());
      sortAndDropRepeats(missing);
    }
    announceAvailability();
  }

  void announceAvailability() {
    std::vector<int64_t> ids;
    {
      std::lock_guard lk(mu);
      ids = missing;
    }
    scripts.postEval(availabilityScript(ids));
  }
};

LibraryWatch::LibraryWatch(Library& library, Tasks& tasks, ScriptQueue& scripts,
                           std::function<void()> grew)
    : impl_(std::make_unique<Impl>(library, tasks, scripts, std::move(grew))) {}
LibraryWatch::~LibraryWatch() = default;
void LibraryWatch::watch(const std::string& folder) { impl_->watcher->watch(folder); }
void LibraryWatch::unwatch(const std::string& folder) { impl_->watcher->unwatch(folder); }

void LibraryWatch::checkAvailability() {
  std::vector<int64_t> gone;
  impl_->library.VisitMediaInSteps([&](std::span<const MediaFile> step) {
    for (const MediaFile& m : step)
      if (::access(m.FilePath.c_str(), F_OK) != 0) gone.push_back(m.ID);
  });
  sortAndDropRepeats(gone);
  {
    std::lock_guard lk(impl_->mu);
    impl_->missing = std::move(gone);
  }
  impl_->announceAvailability();
}

std::vector<int64_t> LibraryWatch::unavailable() {
  std::lock_guard lk(impl_->mu);
  return impl_->missing;
}

std::string availabilityScript(const std::vector<int64_t>& unavailable) {
  std::string json;
  JsonWriter w(json, false);
  w.beginObject().key("unavailable").array(unavailable).endObject();
  return "window.onMediaAvailability&&window.onMediaAvailability(" + jsonString(json) + ")";
}

}  // namespace ostrel
