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

// Copies of the entries whose fields (read in place) pass `keep`; absent
// when none does.
template <class Pred>
MediaList collect(const std::vector<PackedMedia>& media, Pred keep) {
  // Only entries that pass are unpacked, and they keep the library's order. The caller must hold
  // the lock, since the views read from `media` directly.
  std::vector<MediaFile> out;
  for (const auto& m : media)
    if (keep(m.view())) out.push_back(m.unpack());
  if (out.empty()) return std::nullopt;
  return out;
}

// `f` points to a text member of MediaView, which lets one function serve artists, albums and
// genres.
template <class Field>
std::optional<std::vector<std::string>> distinct(const std::vector<PackedMedia>& media, Field f) {
  // Holds views of text that belongs to the entries, not copies, so `media` must stay unchanged
  // until the function returns; the callers' read lock sees to that.
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> out;
  for (const auto& m : media) {
    const std::string_view v = m.view().*f;
    // Values are compared byte for byte, so "Rock" and "rock" are both listed; empty ones are left
    // out.
    if (!v.empty() && seen.insert(v).second) out.emplace_back(v);
  }
  if (out.empty()) return std::nullopt;
  std::sort(out.begin(), out.end());  // byte order: "Zed" before "abc"
  return out;
}

// The top `limit` of the entries that pass `keep`, ordered by `before`
// (all when limit <= 0), copied.
template <class Pred, class Before>
std::vector<MediaFile> ranked(const std::vector<PackedMedia>& media, Pred keep, int64_t limit,
                              Before before) {
  // Sorting moves views paired with positions, and only the entries that make the cut are unpacked
  // at the end.
  std::vector<std::pair<MediaView, size_t>> picked;
  picked.reserve(media.size());
  for (size_t i = 0; i < media.size(); ++i)
    if (MediaView v = media[i].view(); keep(v)) picked.emplace_back(v, i);
  size_t count = picked.size();
  // The check for limit > 0 comes first because a negative limit would turn into a huge number in
  // the cast. A limit of 50 with 20 picked leaves count at 20.
  if (limit > 0 && uint64_t(limit) < picked.size()) count = size_t(limit);
  // Orders only the first `count` places, which costs less than a full sort when the limit is
  // small.
  std::partial_sort(picked.begin(), picked.begin() + std::ptrdiff_t(count), picked.end(),
                    [&](const auto& a, const auto& b) { return before(a.first, b.first); });
  std::vector<MediaFile> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(media[picked[i].second].unpack());
  return out;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Touches only A to Z, whatever the locale: 'Q' is 81 and becomes 113, 'q'.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Plain ASCII text against a lower-case ASCII needle, without copying.
bool asciiContains(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  // Adding on the left avoids an unsigned subtraction that could wrap. For "een" in "Queen", i
  // runs from 0 to 2 and matches at 2.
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
bool containsLower(std::string_view field, const std::string& needle, bool needleAscii,
                   std::string& scratch) {
  // An empty search text matches every field, so SearchMedia("") returns the whole library.
  if (needle.empty()) return true;
  // The quick path needs both sides to be ASCII; a needle such as "é" always goes through the full
  // mapping.
  if (needleAscii && isAscii(field)) return asciiContains(field, needle);
  lowerInto(field, scratch);
  return scratch.find(needle) != std::string::npos;
}

}  // namespace

// Gives a list even for an empty library, so it is written as [], whereas the queries built on
// collect give an absent list when nothing matches.
MediaList Library::GetAllMedia() {
  std::shared_lock lk(mu);
  std::vector<MediaFile> out;
  out.reserve(Media.size());
  for (const PackedMedia& m : Media) out.push_back(m.unpack());
  return out;
}

MediaList Library::GetMediaByType(const std::string& type) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaView& m) { return m.MediaType == type; });
}

MediaList Library::GetMediaByArtist(const std::string& name) {
  std::shared_lock lk(mu);
  // Compares the whole name through foldEquals, not a part of it as SearchMedia does;
  // GetMediaByType compares the exact text.
  return collect(Media, [&](const MediaView& m) { return foldEquals(m.Artist, name); });
}

MediaList Library::GetMediaByAlbum(const std::string& name) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaView& m) { return foldEquals(m.Album, name); });
}

MediaList Library::GetMediaByGenre(const std::string& name) {
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaView& m) { return foldEquals(m.Genre, name); });
}

MediaList Library::SearchMedia(const std::string& query) {
  // The query is lowered once, before the lock is taken, because containsLower expects a needle
  // that is already lower-case.
  const std::string q = lowerText(query);
  const bool ascii = isAscii(q);
  std::string scratch;
  auto has = [&](std::string_view field) { return containsLower(field, q, ascii, scratch); };
  std::shared_lock lk(mu);
  return collect(Media, [&](const MediaView& m) {
    // Each field is searched on its own, so "queen bohemian" does not find artist "Queen" with
    // title "Bohemian Rhapsody".
    return has(m.Title) || has(m.Artist) || has(m.Album) || has(m.Genre);
  });
}

std::optional<std::vector<std::string>> Library::GetArtists() {
  std::shared_lock lk(mu);
  return distinct(Media, &MediaView::Artist);
}

std::optional<std::vector<std::string>> Library::GetAlbums() {
  std::shared_lock lk(mu);
  return distinct(Media, &MediaView::Album);
}

std::optional<std::vector<std::string>> Library::GetGenres() {
  std::shared_lock lk(mu);
  return distinct(Media, &MediaView::Genre);
}

MediaList Library::GetRecentlyAdded(int64_t limit) {
  std::shared_lock lk(mu);
  // Always a list, [] for an empty library.
  return ranked(Media, [](const MediaView&) { return true; }, limit,
                [](const MediaView& a, const MediaView& b) { return a.DateAdded > b.DateAdded; });
}

MediaList Library::GetRecentlyPlayed(int64_t limit) {
  std::shared_lock lk(mu);
  // Entries never played have an empty LastPlayed and are dropped before the limit applies, so
  // they cannot fill up a short list.
  auto out = ranked(Media, [](const MediaView& m) { return !m.LastPlayed.empty(); },
                    limit, [](const MediaView& a, const MediaView& b) {
                      // Compares the stamps as stored, so latest first depends on their own order
                      // following time.
                      return a.LastPlayed > b.LastPlayed;
                    });
  if (out.empty()) return std::nullopt;
  return out;
}

MediaList Library::GetMostPlayed(int64_t limit) {
  std::shared_lock lk(mu);
  // Entries with no plays are left out, so the list can be shorter than `limit`.
  auto out = ranked(Media, [](const MediaView& m) { return m.PlayCount > 0; }, limit,
                    [](const MediaView& a, const MediaView& b) {
                      return a.PlayCount > b.PlayCount;
                    });
  if (out.empty()) return std::nullopt;
  return out;
}

MediaList Library::GetFavorites() {
  std::shared_lock lk(mu);
  return collect(Media, [](const MediaView& m) { return m.Favorite; });
}

std::optional<MediaFile> Library::GetMediaByID(int64_t id) {
  std::shared_lock lk(mu);
  auto it = indexById.find(id);
  if (!it) return std::nullopt;
  return Media[*it].unpack();
}

void Library::RecordPlay(int64_t id) {
  {
    std::unique_lock lk(mu);
    auto it = indexById.find(id);
    // An unknown id returns before changed(), so nothing is saved, unlike a playlist change that
    // finds no playlist.
    if (!it) return;
    // Entries are stored packed, so an edit goes through changeEntry, which hands the callback a
    // MediaFile to alter.
    changeEntry(*it, [](MediaFile& m) {
      m.PlayCount++;
      m.LastPlayed = nowStamp();
    });
  }
  changed();
}

void Library::ToggleFavorite(int64_t id) {
  {
    std::unique_lock lk(mu);
    auto it = indexById.find(id);
    if (!it) return;
    // Reading and flipping happen under one exclusive lock, so two toggles at once cancel out and
    // neither is lost.
    changeEntry(*it, [](MediaFile& m) { m.Favorite = !m.Favorite; });
  }
  changed();
}

// Finds the entry by path, not id, and does nothing for an unknown path. It does not call
// changed() itself, unlike RecordPlay and ToggleFavorite.
void Library::SetThumbnail(const std::string& filePath, const std::string& thumbPath) {
  std::unique_lock lk(mu);
  auto it = indexByPath.find(filePath);
  if (!it) return;
  changeEntry(*it, [&](MediaFile& m) { m.Thumbnail = thumbPath; });
}

// Only reads the counter and reserves nothing. Together with MediaIDsFrom it can show what came in
// later: note 42 now, and MediaIDsFrom(42) then lists the entries with id 42 and up. One put back
// by RestoreEntries under id 30 is not among them.
int64_t Library::NextMediaID() {
  std::shared_lock lk(mu);
  return NextID;
}

std::vector<int64_t> Library::MediaIDsFrom(int64_t firstId) {
  std::shared_lock lk(mu);
  std::vector<int64_t> ids;
  // Looks at every entry instead of searching for a starting point, since the library need not be
  // in id order; the ids come out in library order.
  for (const PackedMedia& m : Media)
    if (m.id() >= firstId) ids.push_back(m.id());
  return ids;
}

bool Library::HasAnyMediaPath(std::span<const std::string> paths) {
  // One read lock covers all the paths, so the answer fits a single state of the library. The
  // first hit ends the search, and an empty span gives false.
  std::shared_lock lock(mu);
  for (const std::string& path : paths) {
    if (indexByPath.contains(path)) return true;
  }
  return false;
}

}  // namespace ostrel
