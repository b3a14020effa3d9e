#include "backend/tagread/avformat_report.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
}

#include <cstdio>

#include "backend/media/probe.h"
#include "backend/util/regular_file.h"

namespace ostrel {
namespace {

// ffprobe's writer replaces every sequence that av_utf8_decode refuses
// (flags 0: no surrogates, no non-characters) with U+FFFD.
std::string validatedText(const char* text) {
  std::string out;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* end = p + std::char_traits<char>::length(text);
  while (p < end) {
    const uint8_t* start = p;
    int32_t code;
    if (av_utf8_decode(&code, &p, end, 0) < 0)
      out += "\xEF\xBF\xBD";
    else
      out.append(reinterpret_cast<const char*>(start), p - start);
  }
  return out;
}

ProbeTags tagsOf(const AVDictionary* dict) {
  ProbeTags tags;
  const AVDictionaryEntry* e = nullptr;
  while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
    tags.emplace_back(validatedText(e->key), validatedText(e->value));
  return tags;
}

ProbeStream streamOf(const AVStream* st) {
  const AVCodecParameters* par = st->codecpar;
  ProbeStream s;
  if (const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id)) s.codecName = d->name;
  if (const char* type = av_get_media_type_string(par->codec_type)) s.codecType = type;
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    s.width = par->width;
    s.height = par->height;
  } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
    s.sampleRate = std::to_string(par->sample_rate);
    s.channels = par->ch_layout.nb_channels;
  }
  s.attachedPic = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) ? 1 : 0;
  s.tags = tagsOf(st->metadata);
  return s;
}

// ffprobe prints a time as ts * time base with "%f".
std::string secondsText(int64_t ts) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", ts * av_q2d(AV_TIME_BASE_Q));
  return buf;
}

std::string avError(const std::string& path, int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return path + ": " + buf;
}

struct InputCloser {
  AVFormatContext* ctx = nullptr;
  ~InputCloser() { avformat_close_input(&ctx); }
};

}  // namespace

std::string readAvformatReport(const std::string& path, ProbeReport& out) {
  // A FIFO or a device would hold the reader until its time limit.
  if (std::string problem = regularFileProblem(path); !problem.empty()) return problem;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "scan_all_pmts", "1", 0);  // as ffprobe opens inputs
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  InputCloser input;
  std::string url = "file:" + probePathArgument(path);
  int rc = avformat_open_input(&input.ctx, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) return avError(path, rc);
  if ((rc = avformat_find_stream_info(input.ctx, nullptr)) < 0) return avError(path, rc);

  const AVFormatContext* ctx = input.ctx;
  ProbeReport r;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) r.streams.push_back(streamOf(ctx->streams[i]));
  r.formatName = ctx->iformat->name;
  if (ctx->duration != AV_NOPTS_VALUE) r.duration = secondsText(ctx->duration);
  if (ctx->bit_rate > 0) r.bitRate = std::to_string(ctx->bit_rate);
  r.formatTags = tagsOf(ctx->metadata);
  out = std::move(r);
  return {};
}

}  // namespace ostrel
