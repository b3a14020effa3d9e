// Read-only queries (read lock, copies out) and the three small per-entry
// changes: a play, the favourite mark and the thumbnail path.
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "backend/library/library.h"
#include "backend/text/text_fold.h"
#include "backend/util/time_stamp.h"

namespace ostrel {
namespace {

using MediaList = std::optional<std::vector<MediaFile>>;

// Copies of the entries that pass `keep`; absent when none does.
template <class Pred>
MediaList collect(const std::vector<MediaFile>& media, Pred keep) {
  std::vector<MediaFile> out;
  for (const auto& m : media)
    if (keep(m)) out.push_back(m);
  if (out.empty()) return std::nullopt;
  return out;
}

template <class Field>
std::optional<std::vector<std::string>> distinct(const std::vector<MediaFile>& media, Field f) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> out;
  for (const auto& m : media) {
    const std::string& v = m.*f;
    if (!v.empty() && seen.insert(v).second) out.push_back(v);
  }
  if (out.empty()) return std::nullopt;
  std::sort(out.begin(), out.end());  // byte order: "Zed" before "abc"
  return out;
}

// The top `limit` of `picked` by `before` (all when limit <= 0), copied.
template <class Before>
std::vector<MediaFile> ranked(std::vector<const MediaFile*> picked, int64_t limit, Before before) {
  size_t keep = picked.size();
  if (limit > 0 && uint64_t(limit) < picked.size()) keep = size_t(limit);
  std::partial_sort(picked.begin(), picked.begin() + std::ptrdiff_t(keep), picked.end(),
                    [&](const MediaFile* a, const MediaFile* b) { return before(*a, *b); });
  std::vector<MediaFile> out;
  out.reserve(keep);
  for (size_t i = 0; i < keep; ++i) out.push_back(*picked[i]);
  return out;
}

template <class Pred>
std::vector<const MediaFile*> pointers(const std::vector<MediaFile>& media, Pred keep) {
  std::vector<const MediaFile*> out;
  out.reserve(media.size());
  for (const auto& m : media)
    if (keep(m)) out.push_back(&m);
  return out;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Plain ASCII text against a lower-case ASCII needle, without copying.
bool asciiContains(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && asciiLower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// `needle` is already lower-cased. Text holding any non-ASCII byte goes
// through the full mapping, since some letters (the Kelvin sign, dotted
// capital I) lower-case to ASCII; `scratch` saves an allocation per field.
bool containsLower(const std::string& field, const std::string& needle, bool needleAscii,
                   std::string& scratch) {
  if (needle.empty()) return true;
  if (needleAscii && isAscii(field)) return asciiContains(field, needle);
  lowerInto(field, scratch);
  return scratch.find(needle) != std::string::npos;
}

}  // namespace

MediaList Library::GetAllMedia() {
  std::shared_lock lk(mu);
  return Media;
}

MediaList Library::GetMediaByType(const std::string& type) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaFile& m) { return m.MediaType == type; });
}

MediaList Library::GetMediaByArtist(const std::string& name) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaFile& m) { return foldEquals(m.Artist, name); });
}

MediaList Library::GetMediaByAlbum(const std::string& name) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaFile& m) { return foldEquals(m.Album, name); });
}

MediaList Library::GetMediaByGenre(const std::string& name) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaFile& m) { return foldEquals(m.Genre, name); });
}

MediaList Library::SearchMedia(const std::string& query) {
  const std::string q = lowerText(query);
  const bool ascii = isAscii(q);
  std::string scratch;
  auto has = [&](const std::string& field) { return containsLower(field, q, ascii, scratch); };
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaFile& m) {
    return has(m.Title) || has(m.Artist) || has(m.Album) || has(m.Genre);
  });
}

std::optional<std::vector<std::string>> Library::GetArtists() {
  std::shared_lock lk(mu);
  return distinct(Media, &MediaFile::Artist);
}

std::optional<std::vector<std::string>> Library::GetAlbums() {
  std::shared_lock lk(mu);
  return distinct(Media, &MediaFile::Album);
}

std::optional<std::vector<std::string>> Library::GetGenres() {
  std::shared_lock lk(mu);
  return distinct(Media, &MediaFile::Genre);
}

MediaList Library::GetRecentlyAdded(int64_t limit) {
  std::shared_lock lk(mu);
  // Always a list, [] for an empty library.
  return ranked(pointers(Media, [](const MediaFile&) { return true; }), limit,
                [](const MediaFile& a, const MediaFile& b) { return a.DateAdded > b.DateAdded; });
}

MediaList Library::GetRecentlyPlayed(int64_t limit) {
  std::shared_lock lk(mu);
  auto out = ranked(pointers(Media, [](const MediaFile& m) { return !m.LastPlayed.empty(); }),
                    limit, [](const MediaFile& a, const MediaFile& b) {
                      return a.LastPlayed > b.LastPlayed;
                    });
  if (out.empty()) return std::nullopt;
  return out;
}

MediaList Library::GetMostPlayed(int64_t limit) {
  std::shared_lock lk(mu);
  auto out = ranked(pointers(Media, [](const MediaFile& m) { return m.PlayCount > 0; }), limit,
                    [](const MediaFile& a, const MediaFile& b) {
                      return a.PlayCount > b.PlayCount;
                    });
  if (out.empty()) return std::nullopt;
  return out;
}

MediaList Library::GetFavorites() {
  std::shared_lock lk(mu);
  return collect(Media, [](const MediaFile& m) { return m.Favorite; });
}

std::optional<MediaFile> Library::GetMediaByID(int64_t id) {
  std::shared_lock lk(mu);
  auto it = indexById.find(id);
  if (it == indexById.end()) return std::nullopt;
  return Media[it->second];
}

void Library::RecordPlay(int64_t id) {
  {
    std::unique_lock lk(mu);
    auto it = indexById.find(id);
    if (it == indexById.end()) return;
    MediaFile& m = Media[it->second];
    m.PlayCount++;
    m.LastPlayed = nowStamp();
  }
  changed();
}

void Library::ToggleFavorite(int64_t id) {
  {
    std::unique_lock lk(mu);
    auto it = indexById.find(id);
    if (it == indexById.end()) return;
    Media[it->second].Favorite = !Media[it->second].Favorite;
  }
  changed();
}

void Library::SetThumbnail(const std::string& filePath, const std::string& thumbPath) {
  std::unique_lock lk(mu);
  auto it = indexByPath.find(filePath);
  if (it == indexByPath.end()) return;
  MediaFile& m = Media[it->second];
  if (m.Thumbnail != thumbPath) m.Thumbnail = thumbPath;
}

int64_t Library::NextMediaID() {
  std::shared_lock lk(mu);
  return NextID;
}

std::vector<int64_t> Library::MediaIDsFrom(int64_t firstId) {
  std::shared_lock lk(mu);
  std::vector<int64_t> ids;
  for (const MediaFile& m : Media)
    if (m.ID >= firstId) ids.push_back(m.ID);
  return ids;
}

}  // namespace ostrel
