// Writing the library's JSON: records, lists and the whole stored file.

#include "backend/library/library_json.h"

namespace ostrel {

namespace {

// Every field of an entry with its key, in the stored order: the one list
// both the keyed form and the row form are written from.
template <typename Entry, typename Visit>
void visitMediaFields(const Entry& m, Visit&& visit) {
  // The comma operator runs these calls from left to right, so the order written here is the order
  // of the keys in an object and of the columns in a row. A field added to the list shows up in
  // the keyed form, the row header and the rows together.
  visit("id", m.ID), visit("filePath", m.FilePath), visit("title", m.Title);
  visit("artist", m.Artist), visit("album", m.Album), visit("genre", m.Genre);
  visit("year", m.Year), visit("duration", m.Duration), visit("durationStr", m.DurationStr);
  visit("bitrate", m.Bitrate), visit("codec", m.Codec), visit("width", m.Width);
  visit("height", m.Height), visit("sampleRate", m.SampleRate), visit("channels", m.Channels);
  visit("fileSize", m.FileSize), visit("mediaType", m.MediaType);
  visit("thumbnail", m.Thumbnail), visit("color", m.Color);
  visit("dateAdded", m.DateAdded), visit("dateModified", m.DateModified);
  visit("playCount", m.PlayCount), visit("lastPlayed", m.LastPlayed);
  visit("favorite", m.Favorite);
}

// Fields the page never reads, left out of the row form.
bool inRows(std::string_view key) { return key != "durationStr" && key != "dateModified"; }

}  // namespace

void writeMediaFile(JsonWriter& w, const MediaFile& m) {
  w.beginObject();
  visitMediaFields(m, [&](std::string_view key, const auto& v) { w.member(key, v); });
  w.endObject();
}

// Gives the same keys as the MediaFile overload, but from a view, so encodeLibrary can write
// packed entries without unpacking each one.
void writeMediaFile(JsonWriter& w, const MediaView& m) {
  w.beginObject();
  visitMediaFields(m, [&](std::string_view key, const auto& v) { w.member(key, v); });
  w.endObject();
}

// Writes the column names that go with writeMediaRow. Rows carry no keys, so a reader has to match
// values to this list by position: of the 24 fields 22 remain, and with durationStr left out,
// bitrate sits at index 8 instead of 9.
void writeMediaRowFields(JsonWriter& w) {
  w.beginArray();
  // The default-built entry is there only to drive the visit; its values are ignored.
  visitMediaFields(MediaFile{}, [&](std::string_view key, const auto&) {
    if (inRows(key)) w.value(key);
  });
  w.endArray();
}

void writeMediaRow(JsonWriter& w, const MediaFile& m) {
  w.beginArray();
  visitMediaFields(m, [&](std::string_view key, const auto& v) {
    // Must use the same filter as writeMediaRowFields, or every value after the first difference
    // would land under the wrong column name.
    if (inRows(key)) w.value(v);
  });
  w.endArray();
}

// Keeps a key list of its own, apart from visitMediaFields, so a field added there does not appear
// here by itself. Identity and usage fields such as id, dateAdded and playCount are not part of
// it.
void writeMediaMetadata(JsonWriter& w, const MediaMetadata& m) {
  w.beginObject();
  w.member("filePath", m.FilePath).member("title", m.Title).member("artist", m.Artist);
  w.member("album", m.Album).member("genre", m.Genre).member("year", m.Year);
  w.member("duration", m.Duration).member("durationStr", m.DurationStr);
  w.member("bitrate", m.Bitrate).member("codec", m.Codec).member("width", m.Width);
  w.member("height", m.Height).member("sampleRate", m.SampleRate).member("channels", m.Channels);
  w.member("fileSize", m.FileSize).member("mediaType", m.MediaType);
  w.member("thumbnail", m.Thumbnail);
  w.endObject();
}

void writePlaylist(JsonWriter& w, const Playlist& p) {
  w.beginObject();
  w.member("id", p.ID).member("name", p.Name);
  // The flag counts only while the list is empty: with TrackIDsNull still set beside three ids,
  // the second argument is false.
  w.key("trackIds").array(p.TrackIDs, p.TrackIDsNull && p.TrackIDs.empty());
  w.member("created", p.Created).member("modified", p.Modified);
  w.endObject();
}

void writePlaylistSummary(JsonWriter& w, const PlaylistSummary& p) {
  w.beginObject();
  w.member("id", p.id).member("name", p.name).member("tracks", p.tracks);
  w.key("trackIds").array(p.trackIds);
  w.member("created", p.created).member("modified", p.modified);
  w.endObject();
}

// Keeps two cases apart: an absent list becomes null, an empty one becomes [].
void writeMediaList(JsonWriter& w, const std::optional<std::vector<MediaFile>>& list) {
  if (!list) {
    w.null();
    return;
  }
  w.beginArray();
  for (const MediaFile& m : *list) writeMediaFile(w, m);
  w.endArray();
}

std::string encodeMediaFile(const MediaFile& m, bool pretty) {
  std::string out;
  JsonWriter w(out, pretty);
  writeMediaFile(w, m);
  return out;
}

std::string encodeMediaList(const std::optional<std::vector<MediaFile>>& list, bool pretty) {
  std::string out;
  // An estimate to save regrowth, not a limit: 1,000 entries reserve 600,000 bytes, or 900,000
  // when pretty.
  if (list) out.reserve(list->size() * (pretty ? 900 : 600));
  JsonWriter w(out, pretty);
  writeMediaList(w, list);
  return out;
}

std::string encodePlaylistSummaries(const std::optional<std::vector<PlaylistSummary>>& list,
                                    bool pretty) {
  std::string out;
  JsonWriter w(out, pretty);
  // The comma writes null into out first and then returns out, so the text is complete by the time
  // it is copied.
  if (!list) return w.null(), out;
  w.beginArray();
  for (const PlaylistSummary& p : *list) writePlaylistSummary(w, p);
  w.endArray();
  return out;
}

std::string encodeStringList(const std::optional<std::vector<std::string>>& list, bool pretty) {
  std::string out;
  JsonWriter w(out, pretty);
  if (!list) return w.null(), out;
  w.array(*list);
  return out;
}

// Leaves the outer object open, and the "media" array too when it returns true. The caller writes
// the entries next and then hands the result to writeLibraryClosing.
bool writeLibraryOpening(JsonWriter& w, const Library& lib) {
  w.beginObject();
  // A list counts as never created only while it is empty, whatever the flag says.
  w.key("media");
  if (lib.MediaNull && lib.Media.empty()) {
    w.null();
    return false;
  }
  w.beginArray();
  return true;
}

void writeLibraryClosing(JsonWriter& w, const Library& lib, bool mediaListOpen) {
  // mediaListOpen has to be what writeLibraryOpening returned; any other value leaves the array
  // unclosed or closes one that was never begun.
  if (mediaListOpen) w.endArray();
  w.key("playlists");
  if (lib.PlaylistsNull && lib.Playlists.empty()) {
    w.null();
  } else {
    w.beginArray();
    for (const Playlist& p : lib.Playlists) writePlaylist(w, p);
    w.endArray();
  }
  // The counters cannot be worked out from the lists: deleting the playlist with the highest id
  // leaves NextPID where it was.
  w.member("nextId", lib.NextID).member("nextPid", lib.NextPID);
  w.endObject();
}

// Takes no lock itself, so the library must not change while this runs.
std::string encodeLibrary(const Library& lib) {
  // Written in place, in room for all of it: the text never grows by
  // copying itself (80 MB at 100,000 entries).
  std::string out;
  // Playlists get 256 bytes each and the frame another 256, so ten playlists add 2,816 bytes to
  // the room for the entries.
  out.reserve(lib.Media.size() * kStoredEntryBytes + lib.Playlists.size() * 256 + 256);
  JsonWriter w(out);
  const bool open = writeLibraryOpening(w, lib);
  for (size_t i = 0; open && i < lib.Media.size(); ++i) writeMediaFile(w, lib.Media[i].view());
  writeLibraryClosing(w, lib, open);
  return out;
}

}  // namespace ostrel
