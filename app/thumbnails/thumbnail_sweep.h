#pragma once
// The start-up thumbnail sweep: fills in the thumbnails that library
// entries lack.
//
// Contract: call once, on a background thread of its own, after the
// thumbnail-ready hook is set (each thumbnail found or made reaches the
// library and the page through that hook). Blocks until every entry has
// been handled. Takes the library's read lock only to copy the entry list
// (GetAllMedia). At most four extractions of the sweep run at once.

#include <vector>

#include "backend/library/library.h"

namespace ostrel {

void sweepThumbnails(Library& library);

// The sweep over a given entry list, with at most `slots` extractions at
// once. An entry needs work when its Thumbnail is empty or names a file
// whose attributes cannot be read.
void sweepThumbnailEntries(const std::vector<MediaFile>& entries, int slots = 4);

}  // namespace ostrel
