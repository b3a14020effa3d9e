#include "backend/util/media_kinds.h"

#include "backend/text/text_fold.h"

namespace ostrel {
namespace {

const MediaKindRow* rowFor(std::string_view ext) {
  for (const MediaKindRow& row : kMediaKinds)
    if (row.extension == ext) return &row;
  return nullptr;
}

}  // namespace

std::string mediaExtension(std::string_view path) {
  size_t sep = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
  return lowerText(path.substr(dot));
}

MediaKind mediaKindOfExtension(std::string_view ext) {
  const MediaKindRow* row = rowFor(ext);
  return row ? row->kind : MediaKind::None;
}

bool isSupportedMedia(std::string_view path) {
  const MediaKind kind = mediaKindOfExtension(mediaExtension(path));
  return kind == MediaKind::Audio || kind == MediaKind::Video;
}

std::string_view mediaTypeFor(std::string_view path) {
  const MediaKindRow* row = rowFor(mediaExtension(path));
  return row ? row->mimeType : kOctetStream;
}

std::vector<std::string> mediaFilePatterns() {
  std::vector<std::string> out;
  for (const MediaKindRow& row : kMediaKinds)
    if (row.kind == MediaKind::Audio || row.kind == MediaKind::Video)
      out.push_back("*" + std::string(row.extension));
  return out;
}

}  // namespace ostrel
