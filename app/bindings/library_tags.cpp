#include "app/bindings/library_tags.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <unordered_set>

#include "app/bridge/script_text.h"
#include "app/thumbnails/thumbnail_sweep.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"
#include "backend/tags/tag_pass.h"
#include "backend/util/paths.h"

namespace ostrel {

struct LibraryTags::Impl {
  AppContext& app;
  FailedFiles failed{joinPath(dataFolder(), "tag-failures.json")};
  std::mutex readMu;
  std::vector<std::string> readSinceSweep;  // entries read that may lack a thumbnail
  std::unique_ptr<TagPassRunner> runner;

  explicit Impl(AppContext& a) : app(a) {
    TagPassOptions options;
    options.read.workerProgram = tagWorkerPath();
    TagPassHooks hooks;
    hooks.changed = [this](const std::vector<MediaFile>& batch) {
      app.scripts.postEval(libraryDeltaScript(batch));
    };
    hooks.dirty = [this] { app.scripts.debouncedSave(); };
    hooks.readPaths = [this](const std::vector<std::string>& paths) {
      std::lock_guard lk(readMu);
      readSinceSweep.insert(readSinceSweep.end(), paths.begin(), paths.end());
    };
    hooks.progress = [this](size_t done, size_t total) {
      app.scripts.postEval(tagProgressScript(done, total));
      if (done == total) app.tasks.run([this] { sweepRead(); });
    };
    runner = std::make_unique<TagPassRunner>(
        app.library, failed, options, hooks,
        [this](std::function<void()> work) { app.tasks.run(std::move(work)); });
  }

  // Thumbnails for what the pass read; each one reaches the page through
  // the thumbnail-ready hook as it is made.
  void sweepRead() {
    std::vector<std::string> paths;
    {
      std::lock_guard lk(readMu);
      paths.swap(readSinceSweep);
    }
    std::unordered_set<std::string> wanted(paths.begin(), paths.end());
    std::vector<MediaFile> entries;
    if (auto all = app.library.GetAllMedia())
      for (MediaFile& m : *all)
        if (wanted.count(m.FilePath)) entries.push_back(std::move(m));
    sweepThumbnailEntries(app.thumbnails, entries);
  }
};

LibraryTags::LibraryTags(AppContext& app) : impl_(std::make_unique<Impl>(app)) {}
LibraryTags::~LibraryTags() = default;
void LibraryTags::request() { impl_->runner->request(); }
void LibraryTags::stop() { impl_->runner->cancel(); }

std::string tagWorkerPath() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "ostrel-tag-worker";
  std::string path(self, size_t(n));
  return path.substr(0, path.rfind('/') + 1) + "ostrel-tag-worker";
}

std::string libraryDeltaScript(const std::vector<MediaFile>& entries) {
  std::string json;
  JsonWriter w(json, false);
  w.beginArray();
  for (const MediaFile& m : entries) writeMediaFile(w, m);
  w.endArray();
  return "window.onLibraryDelta&&window.onLibraryDelta(" + jsonString(json) + ")";
}

std::string tagProgressScript(size_t done, size_t total) {
  return "window.onTagProgress&&window.onTagProgress(" + std::to_string(done) + "," +
         std::to_string(total) + ")";
}

}  // namespace ostrel
