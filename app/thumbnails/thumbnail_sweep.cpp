// sweepThumbnails: four workers walk the entry list in order; each asks the
// thumbnail cache for one entry and waits for the extraction it started
// before taking the next, so no more than four extractions run at once.
#include "app/thumbnails/thumbnail_sweep.h"

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "backend/media/thumbnail_cache.h"

namespace ostrel {
namespace {

bool needsWork(const MediaFile& m) {
  if (m.Thumbnail.empty()) return true;
  struct stat st {};
  return ::stat(m.Thumbnail.c_str(), &st) != 0;
}

}  // namespace

void sweepThumbnailEntries(const std::vector<MediaFile>& entries, int slots) {
  std::vector<const MediaFile*> work;
  for (const MediaFile& m : entries)
    if (needsWork(m)) work.push_back(&m);
  if (work.empty()) return;

  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < work.size(); i = next++) {
      ThumbnailRequest req = requestThumbnail(work[i]->FilePath);
      if (req.done.valid()) req.done.wait();
    }
  };
  const size_t n = std::min(work.size(), size_t(std::max(1, slots)));
  std::vector<std::thread> workers;
  workers.reserve(n);
  try {
    for (size_t i = 0; i < n; ++i) workers.emplace_back(worker);
  } catch (...) {
    // Fewer threads than asked for: the ones running still finish the list.
    if (workers.empty()) worker();
  }
  for (std::thread& t : workers) t.join();
}

void sweepThumbnails(Library& library) {
  std::optional<std::vector<MediaFile>> all = library.GetAllMedia();
  if (!all || all->empty()) return;
  sweepThumbnailEntries(*all);
}

}  // namespace ostrel
