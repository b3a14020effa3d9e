#include "backend/media/probe_report.h"

#include <simdjson.h>

#include <charconv>

#include "backend/json/json_writer.h"
#include "backend/text/text_fold.h"
#include "backend/text/display_text.h"

namespace ostrel {
namespace {

using simdjson::dom::element;
using simdjson::dom::object;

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

bool readTags(object o, ProbeTags& out) {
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

bool readStream(element e, ProbeStream& s) {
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

// Decimal floating-point text as a whole (locale-independent).
bool parseSeconds(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

void mapStreams(const ProbeReport& r, const std::string& ext, MediaMetadata& m) {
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
  // A file with an audio extension is audio whatever it carries. A video
  // container holding sound only (Opus in WebM, AAC in .mp4) is audio too:
  // shown as video it would play on an empty picture.
  if (isAudioExtension(ext) || (videos == 0 && audios > 0)) {
    m.MediaType = "audio";
    m.Width = m.Height = 0;
  } else if (videos > 0 || isVideoExtension(ext)) {
    m.MediaType = "video";
  } else {
    m.MediaType = "unknown";
  }
}

// Format tags first, then the first stream's tags for keys not seen yet.
void mapTags(const ProbeReport& r, MediaMetadata& m) {
  std::vector<std::pair<std::string, const std::string*>> table;
  auto add = [&](const ProbeTags& tags) {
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

void writeTags(JsonWriter& w, const ProbeTags& tags) {
  if (tags.empty()) return;
  w.key("tags").beginObject();
  for (const auto& [k, v] : tags) w.member(k, v);
  w.endObject();
}

void writeText(JsonWriter& w, std::string_view key, const std::string& v) {
  if (!v.empty()) w.member(key, v);
}

}  // namespace

std::string decodeProbeReport(std::string_view text, ProbeReport& r) {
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
      ProbeStream rs;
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

void writeProbeReport(JsonWriter& w, const ProbeReport& r) {
  w.beginObject().key("streams").beginArray();
  for (const ProbeStream& s : r.streams) {
    w.beginObject();
    writeText(w, "codec_name", s.codecName);
    writeText(w, "codec_type", s.codecType);
    if (s.codecType == "video") w.member("width", s.width).member("height", s.height);
    if (s.codecType == "audio") {
      writeText(w, "sample_rate", s.sampleRate);
      w.member("channels", s.channels);
    }
    w.key("disposition").beginObject().member("attached_pic", s.attachedPic).endObject();
    writeTags(w, s.tags);
    w.endObject();
  }
  w.endArray().key("format").beginObject();
  writeText(w, "format_name", r.formatName);
  writeText(w, "duration", r.duration);
  writeText(w, "bit_rate", r.bitRate);
  writeTags(w, r.formatTags);
  w.endObject().endObject();
}

void mapProbeReport(const ProbeReport& r, MediaMetadata& m) {
  m.Codec = r.formatName;
  double seconds = 0;
  if (parseSeconds(r.duration, seconds)) {
    m.Duration = seconds;
    m.DurationStr = formatDuration(seconds);
  }
  m.Bitrate = formatBitrate(r.bitRate);
  mapStreams(r, mediaExtension(m.FilePath), m);
  mapTags(r, m);
}

}  // namespace ostrel
