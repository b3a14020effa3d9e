#pragma once
// Reading the two hook slots of the thumbnail cache (copies taken under a
// small lock, so a hook may be called while another thread replaces it).

#include "backend/media/thumbnail_cache.h"

namespace ostrel {

ThumbnailReadyHook thumbnailReadyHook();
ShellThumbnailHook shellThumbnailHook();

}  // namespace ostrel
