// Placeholder until the thumbnail extractors are in: no thumbnails yet.
#include "backend/media/thumbnail_cache.h"

namespace ostrel {
std::string GetOrCreateThumbnail(const std::string&) { return {}; }
}  // namespace ostrel
