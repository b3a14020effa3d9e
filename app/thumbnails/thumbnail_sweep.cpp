// sweepThumbnails: a few lanes walk the entry list in order; each asks the
// thumbnail cache for one entry and, when that started (or joined) an
// extraction, takes the next only once it has ended. No thread waits: the
// lanes move on from the extractions' own completion.
#include "app/thumbnails/thumbnail_sweep.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>

namespace ostrel {
namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A thumbnail is made for an entry that has none (or whose thumbnail file
// is gone) and whose media file is there to make it from: a library on a
// drive that is not plugged in costs nothing.
bool needsWork(const std::string& mediaPath, const std::string& thumbnail) {
  return (thumbnail.empty() || !exists(thumbnail)) && exists(mediaPath);
}

struct Sweep : std::enable_shared_from_this<Sweep> {
  Sweep(ThumbnailCache& c, std::vector<std::string> p, int lanes)
      : cache(c), paths(std::move(p)), lanesLeft(lanes) {}

  ThumbnailCache& cache;
  const std::vector<std::string> paths;
  std::atomic<size_t> next{0};
  std::atomic<int> lanesLeft;
  std::promise<void> finished;

  // Runs entries until one needs an extraction; its end resumes the lane.
  void lane() {
    while (!cache.stopped()) {
      const size_t i = next++;
      if (i >= paths.size()) break;
      auto self = shared_from_this();
      if (cache.request(paths[i], [self](const std::string&) { self->lane(); }).pending) return;
    }
    if (--lanesLeft == 0) finished.set_value();
  }
};

std::shared_future<void> alreadyDone() {
  std::promise<void> p;
  p.set_value();
  return p.get_future().share();
}

std::shared_future<void> sweepPaths(ThumbnailCache& cache, std::vector<std::string> paths,
                                    int slots) {
  if (paths.empty()) return alreadyDone();
  const int lanes = int(std::min(paths.size(), size_t(std::max(1, slots))));
  auto sweep = std::make_shared<Sweep>(cache, std::move(paths), lanes);
  std::shared_future<void> done = sweep->finished.get_future().share();
  for (int i = 0; i < lanes; ++i) sweep->lane();
  return done;
}

}  // namespace

std::shared_future<void> sweepThumbnailEntries(ThumbnailCache& cache,
                                               const std::vector<MediaFile>& entries,
                                               int slots) {
  std::vector<std::string> paths;
  for (const MediaFile& m : entries)
    if (needsWork(m.FilePath, m.Thumbnail)) paths.push_back(m.FilePath);
  return sweepPaths(cache, std::move(paths), slots);
}

std::shared_future<void> sweepThumbnails(ThumbnailCache& cache, Library& library, int slots) {
  std::vector<std::string> paths;
  library.VisitMediaInSteps([&](std::span<const MediaFile> step) {
    for (const MediaFile& m : step)
      if (needsWork(m.FilePath, m.Thumbnail)) paths.push_back(m.FilePath);
  });
  return sweepPaths(cache, std::move(paths), slots);
}

}  // namespace ostrel
