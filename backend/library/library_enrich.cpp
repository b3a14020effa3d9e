// Merging a probe result into an existing entry.
#include <mutex>

#include "backend/library/library.h"
#include "backend/text/display_text.h"

namespace ostrel {
namespace {

// Fields the record has something for overwrite the entry's; identity,
// colour, dates, plays and the favourite mark never change.
void mergeProbe(MediaFile& m, const MediaMetadata& meta) {
  if (meta.Duration > 0) {
    m.Duration = meta.Duration;
    m.DurationStr = meta.DurationStr;
  }
  // A probe without a title tag reports the cleaned file name; that must
  // not replace a title an earlier tag gave.
  if (!meta.Title.empty() && meta.Title != cleanFilename(m.FilePath)) m.Title = meta.Title;
  auto take = [](std::string& to, const std::string& from) {
    if (!from.empty()) to = from;
  };
  take(m.Artist, meta.Artist);
  take(m.Album, meta.Album);
  take(m.Genre, meta.Genre);
  take(m.Year, meta.Year);
  take(m.Bitrate, meta.Bitrate);
  take(m.Codec, meta.Codec);
  take(m.SampleRate, meta.SampleRate);
  take(m.Thumbnail, meta.Thumbnail);
  if (meta.Width > 0) m.Width = meta.Width;
  if (meta.Height > 0) m.Height = meta.Height;
  if (meta.Channels > 0) m.Channels = meta.Channels;
  if (!meta.MediaType.empty() && meta.MediaType != "unknown") m.MediaType = meta.MediaType;
}

}  // namespace

void Library::EnrichMedia(int64_t id, const MediaMetadata& meta) {
  {
    std::unique_lock lk(mu);
    auto it = indexById.find(id);
    if (!it) return;
    changeEntry(*it, [&](MediaFile& m) { mergeProbe(m, meta); });
  }
  changed();
}

std::vector<MediaFile> Library::EnrichMediaBatch(const std::vector<MediaMetadata>& results) {
  std::vector<MediaFile> changed;
  std::unique_lock lk(mu);
  for (const MediaMetadata& meta : results) {
    auto it = indexByPath.find(meta.FilePath);
    if (!it) continue;
    if (changeEntry(*it, [&](MediaFile& m) { mergeProbe(m, meta); }))
      changed.push_back(Media[*it].unpack());
  }
  return changed;
}

}  // namespace ostrel
