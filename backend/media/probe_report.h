#pragma once
// What a media file holds, in the shape of ffprobe's JSON report
// (-show_format -show_streams), and the one mapping from it to the
// MediaMetadata record.
//
// Two readers produce a ProbeReport: decodeProbeReport() from ffprobe's
// printed JSON, and the in-process libavformat reader of the tag worker
// (backend/tagread), which prints the very same JSON. Both then go through
// mapProbeReport(), so the first-play probe and the background tag reading
// give identical records.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/media/media_metadata.h"
#include "backend/util/media_kinds.h"

namespace ostrel {

class JsonWriter;

// Tags in the order the report lists them, keys exactly as reported.
using ProbeTags = std::vector<std::pair<std::string, std::string>>;

struct ProbeStream {
  std::string codecName, codecType, sampleRate;
  int64_t width = 0, height = 0, channels = 0, attachedPic = 0;
  ProbeTags tags;
  bool operator==(const ProbeStream&) const = default;
};

// Text fields hold what ffprobe prints; an absent field is empty text.
struct ProbeReport {
  std::vector<ProbeStream> streams;
  std::string duration, bitRate, formatName;
  ProbeTags formatTags;
  bool operator==(const ProbeReport&) const = default;
};

// Decodes ffprobe's JSON. A missing key or null leaves the field empty; a
// value of the wrong JSON type fails the whole report. Returns an error
// text (empty on success).
std::string decodeProbeReport(std::string_view json, ProbeReport& out);

// Writes `report` as ffprobe would print it (only the fields above; absent
// ones left out), so decodeProbeReport() reads it back unchanged.
void writeProbeReport(JsonWriter& w, const ProbeReport& report);

// Fills `meta` from the report: codec, duration, bit rate, picture size,
// audio format, type and tags. `meta` must already hold the path, the
// cleaned title and the size.
void mapProbeReport(const ProbeReport& report, MediaMetadata& meta);

}  // namespace ostrel
