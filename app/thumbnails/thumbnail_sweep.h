#pragma once
// The start-up thumbnail sweep: fills in the thumbnails that library
// entries lack.
//
// Contract: returns at once; the work runs as the cache's extractions (on
// the cache's executor), never more than `slots` of them at once, each
// lane asking for its next entry when its last extraction has ended. Every
// thumbnail found or made reaches the library and the page through the
// cache's ready hook. The sweep ends early when the cache is stopped. The
// returned handle becomes ready once every entry has been handled.

#include <future>
#include <vector>

#include "backend/library/library.h"
#include "backend/media/thumbnail_cache.h"

namespace ostrel {

// Takes the library's read lock only to copy each entry's two paths.
std::shared_future<void> sweepThumbnails(ThumbnailCache& cache, Library& library, int slots = 4);

// The sweep over a given entry list. An entry needs work when its
// Thumbnail is empty or names a file whose attributes cannot be read, and
// its media file is there.
std::shared_future<void> sweepThumbnailEntries(ThumbnailCache& cache,
                                               const std::vector<MediaFile>& entries,
                                               int slots = 4);

}  // namespace ostrel
