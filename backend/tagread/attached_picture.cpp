#include "backend/tagread/attached_picture.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "backend/media/probe.h"
#include "backend/util/regular_file.h"

namespace ostrel {

std::vector<std::byte> readAttachedPicture(const std::string& path) {
  if (!isRegularFile(path)) return {};
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  AVFormatContext* ctx = nullptr;
  const std::string url = "file:" + probePathArgument(path);
  // Demuxers hand the picture over while reading the header, so no stream
  // probing (and no decoding) is needed.
  int rc = avformat_open_input(&ctx, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) return {};
  std::vector<std::byte> out;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVStream* st = ctx->streams[i];
    const AVPacket& pic = st->attached_pic;
    if (!(st->disposition & AV_DISPOSITION_ATTACHED_PIC) || pic.size <= 0 || !pic.data) continue;
    if (size_t(pic.size) > kMaxAttachedPicture) continue;
    const auto* data = reinterpret_cast<const std::byte*>(pic.data);
    out.assign(data, data + pic.size);
    break;
  }
  avformat_close_input(&ctx);
  return out;
}

}  // namespace ostrel
