#pragma once
// The attached picture of any container libavformat reads (a cover stored
// as a stream with AV_DISPOSITION_ATTACHED_PIC: MP4/QuickTime covr,
// APEv2 "Cover Art" items of Musepack, Monkey's Audio and WavPack,
// Matroska attachments, ...). Only local regular files are opened. Blocks
// for the read; safe on any thread, but it runs a demuxer on the file, so
// the player calls it only inside the tag worker process.

#include <cstddef>
#include <string>
#include <vector>

#include "backend/media/cover_art.h"

namespace ostrel {

// The first attached picture's encoded bytes (at most kMaxAttachedPicture);
// empty when there is none or the file cannot be read.
std::vector<std::byte> readAttachedPicture(const std::string& path);

}  // namespace ostrel
