#pragma once
// The thumbnail of a media file as a data URL, for the binding getThumbnail:
// the thumbnail cache's own JPEG (at most 320 pixels on the longest side),
// so asking here and the sweep never extract the same file twice.

#include <functional>
#include <string>

#include "backend/media/thumbnail_cache.h"

namespace ostrel {

// Calls `answer` once with "data:image/jpeg;base64,..." made from the
// cached thumbnail of `mediaPath`, or with "" when none can be made: at
// once on this thread when the thumbnail is known, else on the
// extraction's thread after it ended. Never blocks on an extraction.
void thumbnailDataUrl(ThumbnailCache& cache, const std::string& mediaPath,
                      std::function<void(const std::string& url)> answer);

// The picture file at `path` as a data URL; empty when it cannot be read
// or is no picture.
std::string pictureFileDataUrl(const std::string& path);

// `bytes` as a data URL labelled by their sniffed picture type; empty when
// they are not a picture we know.
std::string pictureDataUrl(const std::string& bytes);

}  // namespace ostrel
