#pragma once
// Embedded cover art: finds the album picture stored inside an audio file's
// own tags (ID3v2, FLAC metadata blocks, Ogg Vorbis comments, the MP4 item
// list) without any outside program.
//
// Contract: reads at most a bounded stretch of the file (16 MiB from the
// start; for MP4 containers 32 MiB from the start and, only when the picture
// was not there, the top-level `moov` box located by walking the top-level
// box headers, again at most 32 MiB). Never throws, never reports an error:
// anything missing, unreadable or malformed gives an empty result. Safe on
// any thread; no shared state.

#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

// The picture's encoded bytes exactly as stored (JPEG or PNG in practice);
// empty when the file has no picture we can find.
std::vector<std::byte> ExtractEmbeddedArt(const std::string& path);

}  // namespace ostrel
