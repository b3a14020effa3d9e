#include "backend/media/probe.h"

#include <simdjson.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "backend/util/text_fold.h"
#include "backend/media/display_text.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/util/process.h"

namespace ostrel {
namespace {

using simdjson::dom::element;
using simdjson::dom::object;
using Tags = std::vector<std::pair<std::string, std::string>>;

struct ReportStream {
  std::string codecName, codecType, sampleRate;
  int64_t width = 0, height = 0, channels = 0, attachedPic = 0;
  Tags tags;
};

struct Report {
  std::vector<ReportStream> streams;
  std::string duration, bitRate, formatName;
  Tags formatTags;
};

// Field readers: a missing key or null leaves the field alone, a value of
// the wrong JSON type fails the whole report.
bool readText(object o, const char* key, std::string& out) {
  element v;
  if (o[key].get(v) != simdjson::SUCCESS || v.is_null()) return true;
  std::string_view s;
  if (v.get(s) != simdjson::SUCCESS) return false;
  out.assign(s);
  return true;
}

bool readInt(object o, const char* key, int64_t& out) {
  element v;
  if (o[key].get(v) != simdjson::SUCCESS || v.is_null()) return true;
  return v.get(out) == simdjson::SUCCESS;
}

bool readTags(object o, Tags& out) {
  element v;
  if (o["tags"].get(v) != simdjson::SUCCESS || v.is_null()) return true;
  object tags;
  if (v.get(tags) != simdjson::SUCCESS) return false;
  for (auto field : tags) {
    std::string_view value;
    if (field.value.is_null()) continue;
    if (field.value.get(value) != simdjson::SUCCESS) return false;
    out.emplace_back(std::string(field.key), std::string(value));
  }
  return true;
}

bool readStream(element e, ReportStream& s) {
  object o;
  if (e.get(o) != simdjson::SUCCESS) return e.is_null();
  if (!readText(o, "codec_name", s.codecName) || !readText(o, "codec_type", s.codecType) ||
      !readInt(o, "width", s.width) || !readInt(o, "height", s.height) ||
      !readText(o, "sample_rate", s.sampleRate) || !readInt(o, "channels", s.channels) ||
      !readTags(o, s.tags))
    return false;
  element disp;
  if (o["disposition"].get(disp) == simdjson::SUCCESS && !disp.is_null()) {
    object d;
    if (disp.get(d) != simdjson::SUCCESS || !readInt(d, "attached_pic", s.attachedPic))
      return false;
  }
  return true;
}

std::string decodeReport(std::string_view text, Report& r) {
  simdjson::dom::parser parser;
  element root;
  if (auto err = parser.parse(text.data(), text.size()).get(root))
    return std::string("unreadable probe report: ") + simdjson::error_message(err);
  object top;
  if (root.get(top) != simdjson::SUCCESS) return "probe report is not a JSON object";
  element v;
  if (top["streams"].get(v) == simdjson::SUCCESS && !v.is_null()) {
    simdjson::dom::array streams;
    if (v.get(streams) != simdjson::SUCCESS) return "probe report: streams is not a list";
    for (element s : streams) {
      ReportStream rs;
      if (!readStream(s, rs)) return "probe report: malformed stream";
      r.streams.push_back(std::move(rs));
    }
  }
  if (top["format"].get(v) == simdjson::SUCCESS && !v.is_null()) {
    object f;
    if (v.get(f) != simdjson::SUCCESS || !readText(f, "duration", r.duration) ||
        !readText(f, "bit_rate", r.bitRate) || !readText(f, "format_name", r.formatName) ||
        !readTags(f, r.formatTags))
      return "probe report: malformed format";
  }
  return {};
}

// Decimal floating-point text as a whole (locale-independent).
bool parseSeconds(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string typeFromExtension(const std::string& path) {
  std::string ext = mediaExtension(path);
  if (isVideoExtension(ext)) return "video";
  if (isAudioExtension(ext)) return "audio";
  return "unknown";
}

void applyStreams(const Report& r, const std::string& ext, MediaMetadata& m) {
  int videos = 0, audios = 0;
  for (const auto& s : r.streams) {
    if (s.attachedPic == 1) continue;  // an embedded cover picture
    if (s.codecType == "video") {
      if (m.Width == 0) m.Width = s.width, m.Height = s.height;
      ++videos;
    } else if (s.codecType == "audio") {
      if (m.SampleRate.empty()) m.SampleRate = s.sampleRate, m.Channels = s.channels;
      if (!s.codecName.empty()) m.Codec = s.codecName;
      ++audios;
    }
  }
  if (isAudioExtension(ext)) {
    m.MediaType = "audio";
    m.Width = m.Height = 0;
  } else if (videos > 0 || isVideoExtension(ext)) {
    m.MediaType = "video";
  } else {
    m.MediaType = audios > 0 ? "audio" : "unknown";
  }
}

// Format tags first, then the first stream's tags for keys not seen yet.
void applyTags(const Report& r, MediaMetadata& m) {
  std::vector<std::pair<std::string, const std::string*>> table;
  auto add = [&](const Tags& tags) {
    for (const auto& [key, value] : tags) {
      std::string k = lowerText(key);
      bool seen = false;
      for (const auto& t : table) seen = seen || t.first == k;
      if (!seen) table.emplace_back(std::move(k), &value);
    }
  };
  add(r.formatTags);
  if (!r.streams.empty()) add(r.streams.front().tags);
  auto get = [&](std::string_view key) -> const std::string* {
    for (const auto& t : table)
      if (t.first == key) return t.second;
    return nullptr;
  };
  if (auto* v = get("title"); v && !v->empty()) m.Title = *v;
  if (auto* v = get("artist")) m.Artist = *v;
  if (auto* v = get("album")) m.Album = *v;
  if (auto* v = get("genre")) m.Genre = *v;
  if (auto* v = get("date")) m.Year = *v;
  if (auto* v = get("album_artist"); v && m.Artist.empty()) m.Artist = *v;
}

}  // namespace

std::string applyProbeReport(std::string_view text, MediaMetadata& meta) {
  Report r;
  if (std::string err = decodeReport(text, r); !err.empty()) return err;
  MediaMetadata m = meta;
  m.Codec = r.formatName;
  double seconds = 0;
  if (parseSeconds(r.duration, seconds)) {
    m.Duration = seconds;
    m.DurationStr = formatDuration(seconds);
  }
  m.Bitrate = formatBitrate(r.bitRate);
  applyStreams(r, mediaExtension(m.FilePath), m);
  applyTags(r, m);
  meta = std::move(m);
  return {};
}

std::string probePathArgument(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return "./" + path;
}

std::pair<MediaMetadata, std::string> ProbeFile(const std::string& path,
                                                const ProbeOptions& options) {
  MediaMetadata m;
  m.FilePath = path;
  m.Title = cleanFilename(path);
  m.MediaType = "unknown";
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    int e = path.empty() ? ENOENT : errno;
    return {m, "cannot read " + path + ": " + std::strerror(e)};
  }
  m.FileSize = st.st_size;
  m.MediaType = typeFromExtension(path);

  ProcessOptions run;
  run.timeLimit = options.timeLimit;
  auto res = runProcess({options.program, "-v", "quiet", "-print_format", "json", "-show_format",
                         "-show_streams", probePathArgument(path)},
                        run);
  if (!res.ok()) return {m, res.error};
  if (std::string err = applyProbeReport(res.output, m); !err.empty()) return {m, err};

  if (std::string thumb = GetOrCreateThumbnail(path); !thumb.empty()) m.Thumbnail = thumb;
  return {m, {}};
}

}  // namespace ostrel
