#pragma once
// Media details from the external program ffprobe.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "backend/media/media_metadata.h"

namespace ostrel {

struct ProbeOptions {
  // Bare name: looked up on PATH only.
  std::string program = "ffprobe";
  // A probe that takes longer is killed and fails like a failed run.
  std::chrono::milliseconds timeLimit{30000};
  // Where the thumbnail of a probed file is or will be kept (the thumbnail
  // cache's answer); empty: the record names no thumbnail.
  std::function<std::string(const std::string&)> thumbnailFor;
};

// Probes `path` and returns the record (always filled as far as known) and an
// error text (empty on success). On any failure the record still carries the
// path, the cleaned file name as title, and, when the file exists, its size
// and the type its extension implies ("unknown" otherwise). Blocks for the
// run of ffprobe; takes no library lock; safe on any thread.
std::pair<MediaMetadata, std::string> ProbeFile(const std::string& path,
                                                const ProbeOptions& options = {});

// Fills `meta` from ffprobe's JSON report; `meta` must already hold the
// path, title and size. Returns an error text when the report is not one
// JSON object of the expected shape (then `meta` is left untouched).
std::string applyProbeReport(std::string_view report, MediaMetadata& meta);

// The argument that names `path` to ffprobe: a relative path gets "./" in
// front, so a name like "-i.mp3" or "concat:a.mp3" is read as a file name,
// never as an option or a protocol.
std::string probePathArgument(const std::string& path);

}  // namespace ostrel
