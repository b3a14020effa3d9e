#pragma once
// Embedded cover art: finds the album picture stored inside an audio file's
// own tags (ID3v2, also inside WAV and AIFF chunks; FLAC metadata blocks;
// Ogg Vorbis comments; the MP4 item list; ASF attributes) without any
// outside program.
//
// Contract: reads at most a bounded stretch of the file (16 MiB from the
// start; for MP4 containers 32 MiB from the start and, only when the picture
// was not there, the top-level `moov` box located by walking the top-level
// box headers, again at most 32 MiB; for WAV and AIFF at most 16 MiB of
// the ID3 chunk, found by walking the chunk headers). Never throws, never
// reports an error: anything missing, unreadable or malformed gives an
// empty result. Safe on any thread; the only shared state is the slot of
// the attached-picture reader below.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

// The picture's encoded bytes exactly as stored (JPEG or PNG in practice);
// empty when the file has no picture we can find.
std::vector<std::byte> ExtractEmbeddedArt(const std::string& path);

// A second source for ExtractEmbeddedArt, asked when our own parsers know
// no layout for the extension (Monkey's Audio, WavPack, Musepack,
// Matroska...) or find nothing in an MP4 or QuickTime file: a general
// demuxer's attached picture. It returns
// the encoded picture or nothing, must be safe on any thread, and should
// not throw (anything thrown counts as nothing). Empty: no second source.
using AttachedPictureReader = std::function<std::vector<std::byte>(const std::string& path)>;
void setAttachedPictureReader(AttachedPictureReader reader);
// A picture larger than this is no cover (real ones are well under 1 MiB).
constexpr size_t kMaxAttachedPicture = size_t(16) << 20;

}  // namespace ostrel
