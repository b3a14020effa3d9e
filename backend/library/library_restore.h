#pragma once
// Entries put back as they were after the user took them out of the
// library (the page's Undo): the page hands back the records it had, each
// with the playlist places it held, and the store takes them in with their
// ids, plays, favourite marks and dates, without reading the files again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/library/media_file.h"

namespace ostrel {

// Where an entry stood in a playlist: the playlist's id and the position
// (0-based) it held there.
struct PlaylistPlace {
  int64_t playlistId = 0;
  int64_t index = 0;
};

struct RestoredEntry {
  MediaFile entry;
  std::vector<PlaylistPlace> places;
};

// What came back and what was passed over.
struct RestoreCount {
  int64_t restored = 0;
  int64_t skipped = 0;
  std::vector<int64_t> ids;  // of the restored entries
};

// A list this long is no undo of anything a user did in the page.
constexpr size_t kMaxRestoredEntries = 500000;
constexpr size_t kMaxPlacesPerEntry = 10000;

// Reads the page's JSON list of entry records (the keys of library.json's
// entries, plus an optional "playlistPlaces": [{"playlistId", "index"}]).
// Elements of the wrong shape (not an object, no numeric id above 0, no
// path, a text over the stored limit, a malformed place list) are left out
// and counted in `leftOut`. False, with `error` set, when the text is not a
// JSON list or holds more than kMaxRestoredEntries elements.
bool decodeRestoredEntries(std::string_view json, std::vector<RestoredEntry>& out, size_t& leftOut,
                           std::string& error);

}  // namespace ostrel
