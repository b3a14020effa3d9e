#pragma once
// Reads a media file with libavformat, in this process, into the report
// ffprobe would print for it (-show_format -show_streams): the same
// engine, the same fields, the same texts (durations as "%f" seconds, bit
// rates as integers, tag texts with invalid UTF-8 replaced by U+FFFD).
//
// Only local files are opened: the path is never taken as a URL or an
// option, whatever its name. Blocks for the read; safe on any thread.

#include <string>

#include "backend/media/probe_report.h"

namespace ostrel {

// Returns an error text (empty on success); `out` is filled on success.
std::string readAvformatReport(const std::string& path, ProbeReport& out);

}  // namespace ostrel
