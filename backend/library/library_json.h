#pragma once
// JSON forms of the library's records (read in library_json_read.cpp,
// written in library_json_write.cpp), shared by the store (library.json),
// the bindings (answers to the page) and the probe. Keys and their order are
// those of the stored file. `pretty` selects the stored two-space layout;
// answers to the page use the compact form.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <simdjson.h>

#include "backend/json/json_read.h"
#include "backend/json/json_writer.h"
#include "backend/library/library.h"

namespace ostrel {

// Writers that append one record as a value at the writer's position.
void writeMediaFile(JsonWriter& w, const MediaFile& m);
void writeMediaFile(JsonWriter& w, const MediaView& m);  // a packed entry in place
void writeMediaMetadata(JsonWriter& w, const MediaMetadata& m);
// The row form of an entry, for sending many at once: its values only, in
// the order of the keys writeMediaRowFields lists (an array of key names).
// It leaves out the fields the page has no use for (durationStr,
// dateModified) and is about half the size of the keyed form.
void writeMediaRowFields(JsonWriter& w);
void writeMediaRow(JsonWriter& w, const MediaFile& m);
void writePlaylist(JsonWriter& w, const Playlist& p);            // stored form
void writePlaylistSummary(JsonWriter& w, const PlaylistSummary& p);
// A list, or null when absent.
void writeMediaList(JsonWriter& w, const std::optional<std::vector<MediaFile>>& list);

// Whole documents.
std::string encodeMediaFile(const MediaFile& m, bool pretty = false);
std::string encodeMediaList(const std::optional<std::vector<MediaFile>>& list, bool pretty = false);
std::string encodePlaylistSummaries(const std::optional<std::vector<PlaylistSummary>>& list,
                                    bool pretty = false);
std::string encodeStringList(const std::optional<std::vector<std::string>>& list, bool pretty = false);

// About what one entry takes in the stored file (a typical one is 800
// bytes), for reserving room for a whole file.
constexpr size_t kStoredEntryBytes = 900;

// The stored file: exactly media, playlists, nextId, nextPid. The caller
// holds the store's lock (or owns the store alone).
std::string encodeLibrary(const Library& lib);
// The stored file in parts, for a save that reads the store a step at a
// time: the opening (up to the entry list; answers whether it opened one),
// then writeMediaFile for each entry, then the closing (the rest).
bool writeLibraryOpening(JsonWriter& w, const Library& lib);
void writeLibraryClosing(JsonWriter& w, const Library& lib, bool mediaListOpen);

// Decodes one entry object over `m` with the reading rules (case-insensitive
// keys, unknown keys ignored, a wrongly typed field left as it was). Returns
// Broken when the text is not JSON; `clean` turns false on a mismatch.
json::ReadResult decodeMediaFile(simdjson::ondemand::object obj, MediaFile& m, bool& clean);

// How a library file decoded.
enum class LibraryDecode {
  Clean,    // every value taken
  Partial,  // JSON, but some values did not fit and were left out
  Invalid,  // not a JSON object: nothing taken, the store is left empty
};
// Decodes a whole library.json over a fresh store (counters 1, lists null).
// On Invalid the store is reset to that fresh state. `text` is consumed: the
// pages already parsed are handed back to the system on the way (large
// files), so its content is undefined afterwards. `hadMedia`, when given,
// tells whether the object held an entry list key.
LibraryDecode decodeLibrary(simdjson::padded_string& text, Library& lib, bool* hadMedia = nullptr);

// Decodes a library.json file with the stored layout a window at a time
// (library_json_pieces.cpp): the entry list is taken a piece of whole
// entries after another, so the file's text and its parse index never sit
// in memory beside the whole store. Gives the same store and result as
// decodeLibrary over the file's text; answers nullopt, with the store in an
// undefined state, when the file does not have that layout or anything in
// it needs the whole text to be judged, and the caller then decodes it
// whole. `window` is the starting size of a read.
std::optional<LibraryDecode> decodeLibraryInPieces(int fd, Library& lib, size_t window = 1 << 20);

// Appends the objects of an entry list to `out` with decodeMediaFile's
// rules; elements that are not objects and entries of the wrong shape (an id
// that is not a number, a path that is not a text or is empty, a text over
// kMaxEntryText) are left out, counted in `leftOut`, and make `clean` false.
json::ReadResult appendMediaList(simdjson::ondemand::array& arr, std::vector<PackedMedia>& out,
                                 bool& clean, size_t& leftOut);

// decodeMediaFile for an entry of the stored list: Mismatch, with the entry
// left out, when it is of the wrong shape (see appendMediaList).
json::ReadResult decodeStoredEntry(simdjson::ondemand::object obj, MediaFile& m, bool& clean);

// Decodes one stored playlist object (a missing track list stays null).
json::ReadResult decodePlaylistRecord(simdjson::ondemand::object obj, Playlist& p, bool& clean);

// No field of a real entry comes near this; a longer text marks a damaged
// or forged entry, which is left out rather than carried in memory.
constexpr size_t kMaxEntryText = 64 * 1024;
bool entryTextsFit(const MediaFile& m);

// Takes what can be taken from a library.json that did not read whole (cut
// short, broken in the middle, too large to read at once): it reads the file
// a buffer at a time and keeps every entry and playlist that is whole up to
// the first place the text stops making sense, and the counters when they
// come before it. Memory beyond the store stays within a few megabytes
// whatever the file's size. Entries are judged as appendMediaList does;
// those left out are counted in lib.LeftOut. Answers Clean only when the
// whole file was read and every value was taken.
LibraryDecode salvageLibrary(int fd, Library& lib);

}  // namespace ostrel
