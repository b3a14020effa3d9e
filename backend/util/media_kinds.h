#pragma once
// The one table of media file extensions: what kind of media each one is
// (audio, video, still picture) and the media type it is served with. The
// library's two extension sets, the open dialog's filter, the media server's
// "Content-Type" and the thumbnail code's picture test all derive from it.
//
// Everything here is constant; any thread may use it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

enum class MediaKind { None, Audio, Video, Image };

struct MediaKindRow {
  std::string_view extension;  // lower case, dot included
  MediaKind kind;
  std::string_view mimeType;
};

inline constexpr MediaKindRow kMediaKinds[] = {
    // Video.
    {".mp4", MediaKind::Video, "video/mp4"},
    {".mkv", MediaKind::Video, "video/x-matroska"},
    {".avi", MediaKind::Video, "video/x-msvideo"},
    {".mov", MediaKind::Video, "video/quicktime"},
    {".wmv", MediaKind::Video, "video/x-ms-wmv"},
    {".flv", MediaKind::Video, "video/x-flv"},
    {".webm", MediaKind::Video, "video/webm"},
    {".m4v", MediaKind::Video, "video/mp4"},
    {".mpg", MediaKind::Video, "video/mpeg"},
    {".mpeg", MediaKind::Video, "video/mpeg"},
    {".3gp", MediaKind::Video, "video/3gpp"},
    {".ts", MediaKind::Video, "video/mp2t"},
    {".ogv", MediaKind::Video, "video/ogg"},
    // Audio.
    {".mp3", MediaKind::Audio, "audio/mpeg"},
    {".flac", MediaKind::Audio, "audio/flac"},
    {".wav", MediaKind::Audio, "audio/wav"},
    {".ogg", MediaKind::Audio, "audio/ogg"},
    {".aac", MediaKind::Audio, "audio/aac"},
    {".wma", MediaKind::Audio, "audio/x-ms-wma"},
    {".m4a", MediaKind::Audio, "audio/mp4"},
    {".opus", MediaKind::Audio, "audio/ogg"},
    {".oga", MediaKind::Audio, "audio/ogg"},
    {".aif", MediaKind::Audio, "audio/aiff"},
    {".aiff", MediaKind::Audio, "audio/aiff"},
    {".m4b", MediaKind::Audio, "audio/mp4"},
    {".wv", MediaKind::Audio, "audio/x-wavpack"},
    {".ape", MediaKind::Audio, "audio/x-ape"},
    {".mpc", MediaKind::Audio, "audio/x-musepack"},
    {".mka", MediaKind::Audio, "audio/x-matroska"},
    // Still pictures (thumbnails; never library entries).
    {".jpg", MediaKind::Image, "image/jpeg"},
    {".jpeg", MediaKind::Image, "image/jpeg"},
    {".png", MediaKind::Image, "image/png"},
    {".bmp", MediaKind::Image, "image/bmp"},
    {".gif", MediaKind::Image, "image/gif"},
    {".tif", MediaKind::Image, "image/tiff"},
    {".tiff", MediaKind::Image, "image/tiff"},
    {".webp", MediaKind::Image, "image/webp"},
};

namespace media_kinds_detail {

constexpr std::size_t countOf(MediaKind kind) {
  std::size_t n = 0;
  for (const MediaKindRow& row : kMediaKinds) n += row.kind == kind;
  return n;
}

template <MediaKind Kind>
constexpr auto extensionsOf() {
  std::array<std::string_view, countOf(Kind)> out{};
  std::size_t i = 0;
  for (const MediaKindRow& row : kMediaKinds)
    if (row.kind == Kind) out[i++] = row.extension;
  return out;
}

}  // namespace media_kinds_detail

// The library's two disjoint sets, in table order.
inline constexpr auto videoExtensions = media_kinds_detail::extensionsOf<MediaKind::Video>();
inline constexpr auto audioExtensions = media_kinds_detail::extensionsOf<MediaKind::Audio>();
inline constexpr auto imageExtensions = media_kinds_detail::extensionsOf<MediaKind::Image>();

inline constexpr std::string_view kOctetStream = "application/octet-stream";

// The extension of a path: from the last "." after the last "/" or "\" to
// the end, dot included, lower-cased (Unicode); empty when there is none.
std::string mediaExtension(std::string_view path);

// The kind of a lower-case extension (None when it has no row).
MediaKind mediaKindOfExtension(std::string_view ext);
inline bool isVideoExtension(std::string_view ext) {
  return mediaKindOfExtension(ext) == MediaKind::Video;
}
inline bool isAudioExtension(std::string_view ext) {
  return mediaKindOfExtension(ext) == MediaKind::Audio;
}
inline bool isImageExtension(std::string_view ext) {
  return mediaKindOfExtension(ext) == MediaKind::Image;
}

// True when the path's extension is audio or video: a library entry.
bool isSupportedMedia(std::string_view path);

// The media type for `path` by its extension, "application/octet-stream"
// for an unknown or missing one.
std::string_view mediaTypeFor(std::string_view path);

// "*.mp4", "*.mkv", ... for every audio and video extension, in table
// order, for file dialogs' filters.
std::vector<std::string> mediaFilePatterns();

}  // namespace ostrel
