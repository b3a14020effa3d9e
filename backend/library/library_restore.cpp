#include "backend/library/library_restore.h"

#include <algorithm>
#include <mutex>
#include <tuple>
#include <unordered_set>

#include "backend/library/library.h"
#include "backend/library/library_json.h"

namespace ostrel {
namespace {

namespace od = simdjson::ondemand;
using json::ReadResult;

// The "playlistPlaces" of one record; false when the key holds anything
// but a list of {playlistId, index} with integer values. A missing key or
// null is no place at all.
bool readPlaces(od::object obj, std::vector<PlaylistPlace>& places) {
  od::value list;
  const auto found = obj.find_field_unordered("playlistPlaces").get(list);
  if (found == simdjson::NO_SUCH_FIELD) return true;
  if (found) return false;
  if (list.is_null()) return true;
  od::array arr;
  if (list.get_array().get(arr)) return false;
  for (auto element : arr) {
    od::object place;
    if (element.get_object().get(place)) return false;
    PlaylistPlace p;
    bool hasId = false, hasIndex = false;
    for (auto field : place) {
      std::string_view key;
      od::value v;
      if (field.unescaped_key().get(key) || field.value().get(v)) return false;
      if (key == "playlistId") hasId = json::readInt64(v, p.playlistId) == ReadResult::Taken;
      else if (key == "index") hasIndex = json::readInt64(v, p.index) == ReadResult::Taken;
    }
    if (!hasId || !hasIndex || places.size() >= kMaxPlacesPerEntry) return false;
    places.push_back(p);
  }
  return true;
}

// Every entry is in ascending id order (as entries are added).
bool inIdOrder(const std::vector<PackedMedia>& media) {
  return std::is_sorted(media.begin(), media.end(),
                        [](const PackedMedia& a, const PackedMedia& b) { return a.id() < b.id(); });
}

}  // namespace

bool decodeRestoredEntries(std::string_view json, std::vector<RestoredEntry>& out, size_t& leftOut,
                           std::string& error) {
  od::parser parser;
  simdjson::padded_string text(json);
  od::document doc;
  od::array arr;
  if (parser.iterate(text).get(doc) || doc.get_array().get(arr)) {
    error = "not a list of entries";
    return false;
  }
  for (auto element : arr) {
    od::value v;
    if (element.get(v)) {
      error = "not a list of entries";
      return false;
    }
    od::object obj;
    if (v.get_object().get(obj)) {
      ++leftOut;
      continue;
    }
    RestoredEntry r;
    bool clean = true;
    const ReadResult got = decodeStoredEntry(obj, r.entry, clean);
    if (got == ReadResult::Broken) {
      error = "not a list of entries";
      return false;
    }
    if (got != ReadResult::Taken || r.entry.ID <= 0 || obj.reset().error() ||
        !readPlaces(obj, r.places)) {
      ++leftOut;
      continue;
    }
    if (out.size() >= kMaxRestoredEntries) {
      error = "too many entries";
      return false;
    }
    out.push_back(std::move(r));
  }
  const char* rest = nullptr;
  if (!doc.current_location().get(rest)) {  // text after the list
    error = "not a list of entries";
    return false;
  }
  return true;
}

RestoreCount Library::RestoreEntries(std::vector<RestoredEntry> entries) {
  RestoreCount count;
  {
    std::unique_lock lk(mu);
    // Taken now: by an entry of the store, or by one earlier in the list.
    std::unordered_set<int64_t> ids;
    std::unordered_set<std::string> paths;
    std::vector<PackedMedia> back;
    std::vector<std::tuple<int64_t, int64_t, int64_t>> places;  // playlist, index, entry
    for (RestoredEntry& r : entries) {
      const MediaFile& m = r.entry;
      if (indexById.find(m.ID) || indexByPath.find(m.FilePath) || !ids.insert(m.ID).second ||
          !paths.insert(m.FilePath).second) {
        ++count.skipped;
        continue;
      }
      for (const PlaylistPlace& p : r.places) places.emplace_back(p.playlistId, p.index, m.ID);
      count.ids.push_back(m.ID);
      if (m.ID >= NextID && m.ID < INT64_MAX) NextID = m.ID + 1;
      back.emplace_back(m);
    }
    count.restored = static_cast<int64_t>(back.size());
    if (!back.empty()) {
      // An entry goes back between the ids it stood between, so the
      // library's order (the last tie-break of every sort) is as before.
      auto byId = [](const PackedMedia& a, const PackedMedia& b) { return a.id() < b.id(); };
      if (inIdOrder(Media)) {
        std::sort(back.begin(), back.end(), byId);
        std::vector<PackedMedia> merged;
        merged.reserve(Media.size() + back.size());
        std::merge(std::make_move_iterator(Media.begin()), std::make_move_iterator(Media.end()),
                   std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()),
                   std::back_inserter(merged), byId);
        Media = std::move(merged);
      } else {
        for (PackedMedia& m : back) Media.push_back(std::move(m));
      }
      MediaNull = false;
      rebuildIndexes();
    }
    // Lowest position first within a playlist: each recorded index then
    // counts the entries put back before it, as it did when it was taken.
    std::sort(places.begin(), places.end());
    for (const auto& [playlistId, index, entryId] : places) {
      auto p = std::find_if(Playlists.begin(), Playlists.end(),
                            [&](const Playlist& pl) { return pl.ID == playlistId; });
      if (p == Playlists.end()) continue;
      const int64_t at = std::clamp<int64_t>(index, 0, static_cast<int64_t>(p->TrackIDs.size()));
      p->TrackIDs.insert(p->TrackIDs.begin() + at, entryId);
      p->TrackIDsNull = false;
    }
  }
  if (count.restored > 0) changed();
  return count;
}

}  // namespace ostrel
