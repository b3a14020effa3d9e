#include "app/library/library_tags.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <unordered_set>

#include "app/bridge/script_text.h"
#include "app/thumbnails/thumbnail_sweep.h"
#include "app/library/page_updates.h"
#include "backend/tags/tag_pass.h"
#include "backend/util/paths.h"

namespace ostrel {

struct LibraryTags::Impl {
  Library& library;
  Tasks& tasks;
  ScriptQueue& scripts;
  ThumbnailCache& thumbnails;
  FailedFiles failed{joinPath(dataFolder(), "tag-failures.json")};
  std::mutex readMu;
  std::vector<std::string> readSinceSweep;  // entries read that may lack a thumbnail
  std::unique_ptr<TagPassRunner> runner;

  Impl(Library& l, Tasks& t, ScriptQueue& s, ThumbnailCache& c)
      : library(l), tasks(t), scripts(s), thumbnails(c) {
    TagPassOptions options;
    options.read.workerProgram = tagWorkerPath();
    TagPassHooks hooks;
    hooks.changed = [this](const std::vector<MediaFile>& batch) {
      scripts.postEval(libraryDeltaScript(batch));
    };
    hooks.dirty = [this] { scripts.debouncedSave(); };
    hooks.readPaths = [this](const std::vector<std::string>& paths) {
      std::lock_guard lk(readMu);
      readSinceSweep.insert(readSinceSweep.end(), paths.begin(), paths.end());
    };
    hooks.progress = [this](size_t done, size_t total) {
      scripts.postEval(tagProgressScript(done, total));
      if (done == total) tasks.run([this] { sweepRead(); });
    };
    runner = std::make_unique<TagPassRunner>(
        library, failed, options, hooks,
        [this](std::function<void()> work) { tasks.run(std::move(work)); });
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
    library.VisitMediaInSteps([&](std::span<const MediaFile> step) {
      for (const MediaFile& m : step)
        if (wanted.count(m.FilePath)) entries.push_back(m);
    });
    sweepThumbnailEntries(thumbnails, entries);
  }
};

LibraryTags::LibraryTags(Library& library, Tasks& tasks, ScriptQueue& scripts,
                         ThumbnailCache& thumbnails)
    : impl_(std::make_unique<Impl>(library, tasks, scripts, thumbnails)) {}
LibraryTags::~LibraryTags() = default;
void LibraryTags::request() { impl_->runner->request(); }
void LibraryTags::stop() { impl_->runner->cancel(); }

std::string tagWorkerPath() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "ostrel-tag-worker";
  return tagWorkerPathFor(std::string(self, size_t(n)));
}

std::string tagWorkerPathFor(const std::string& exePath) {
  const std::string folder = exePath.substr(0, exePath.rfind('/') + 1);
  const std::string beside = folder + "ostrel-tag-worker";
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "../libexec/ostrel/ostrel-tag-worker";
}

std::string tagProgressScript(size_t done, size_t total) {
  return "window.onTagProgress&&window.onTagProgress(" + std::to_string(done) + "," +
         std::to_string(total) + ")";
}

}  // namespace ostrel
