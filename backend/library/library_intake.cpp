// Single-file intake (probed), removal and clearing of the whole library.
#include <algorithm>
#include <mutex>

#include "backend/library/entry_color.h"
#include "backend/library/library.h"
#include "backend/media/probe.h"
#include "backend/util/regular_file.h"
#include "backend/util/time_stamp.h"

namespace ostrel {
namespace {

MediaFile entryFromProbe(const MediaMetadata& p, const std::string& stamp) {
  MediaFile m;
  m.FilePath = p.FilePath;
  m.Title = p.Title;
  m.Artist = p.Artist;
  m.Album = p.Album;
  m.Genre = p.Genre;
  m.Year = p.Year;
  m.Duration = p.Duration;
  m.DurationStr = p.DurationStr;
  m.Bitrate = p.Bitrate;
  m.Codec = p.Codec;
  m.Width = p.Width;
  m.Height = p.Height;
  m.SampleRate = p.SampleRate;
  m.Channels = p.Channels;
  m.FileSize = p.FileSize;
  m.MediaType = p.MediaType;
  m.Thumbnail = p.Thumbnail;
  m.Color = colorForTitle(p.Title);
  m.DateAdded = stamp;
  m.DateModified = stamp;
  return m;
}

}  // namespace

int64_t Library::AddSingleFile(const std::string& path) {
  if (!isSupportedMedia(path) || !isRegularFile(path)) return 0;
  {
    std::unique_lock lk(mu);
    if (auto it = indexByPath.find(path); it) return Media[*it].id();
  }

  // The probe runs an external program: never while holding the lock.
  ProbeOptions probe;
  probe.thumbnailFor = thumbnailSource_;
  auto [meta, err] = ProbeFile(path, probe);
  if (!err.empty() && meta.MediaType == "unknown") return 0;
  meta.FilePath = path;

  int64_t id;
  {
    std::unique_lock lk(mu);
    if (auto it = indexByPath.find(path); it) return Media[*it].id();
    MediaFile m = entryFromProbe(meta, nowStamp());
    id = m.ID = NextID++;
    Media.push_back(std::move(m));
    MediaNull = false;
    indexAppended(Media.size() - 1);
  }
  changed();
  return id;
}

void Library::RemoveMediaByID(int64_t id) {
  {
    std::unique_lock lk(mu);
    if (auto it = indexById.find(id); it) {
      Media.erase(Media.begin() + std::ptrdiff_t(*it));
      rebuildIndexes();
    }
    for (auto& p : Playlists) {
      std::erase(p.TrackIDs, id);
      // A list rebuilt with nothing left is stored as a list never created.
      if (p.TrackIDs.empty()) p.TrackIDsNull = true;
    }
  }
  changed();
}

void Library::ClearLibrary() {
  {
    std::unique_lock lk(mu);
    Media.clear();
    Media.shrink_to_fit();
    MediaNull = true;
    Playlists.clear();
    PlaylistsNull = true;
    NextID = 1;
    NextPID = 1;
    rebuildIndexes();
  }
  changed();
}

}  // namespace ostrel
