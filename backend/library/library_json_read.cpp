// Reading the library's JSON: one entry, and the whole stored file.

#include "backend/library/library_json.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace ostrel {

namespace {

using json::ReadResult;
namespace od = simdjson::ondemand;

constexpr std::array<std::string_view, 24> kMediaKeys = {
    "id",       "filePath",   "title",    "artist",    "album",       "genre",
    "year",     "duration",   "durationStr", "bitrate", "codec",      "width",
    "height",   "sampleRate", "channels", "fileSize",  "mediaType",   "thumbnail",
    "color",    "dateAdded",  "dateModified", "playCount", "lastPlayed", "favorite"};

constexpr std::array<std::string_view, 5> kPlaylistKeys = {"id", "name", "trackIds", "created",
                                                           "modified"};

// Position of `key` in `keys`: the expected position first (our own files
// keep the order), then an exact search, then a case-insensitive one.
template <size_t N>
int findKey(const std::array<std::string_view, N>& keys, std::string_view key, size_t expect) {
  if (expect < N && keys[expect] == key) return static_cast<int>(expect);
  for (size_t i = 0; i < N; ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  for (size_t i = 0; i < N; ++i) {
    if (json::keyEquals(key, keys[i])) return static_cast<int>(i);
  }
  return -1;
}

ReadResult readMediaField(int index, od::value& v, MediaFile& m) {
  switch (index) {
    case 0: return json::readInt64(v, m.ID);
    case 1: return json::readString(v, m.FilePath);
    case 2: return json::readString(v, m.Title);
    case 3: return json::readString(v, m.Artist);
    case 4: return json::readString(v, m.Album);
    case 5: return json::readString(v, m.Genre);
    case 6: return json::readString(v, m.Year);
    case 7: return json::readDouble(v, m.Duration);
    case 8: return json::readString(v, m.DurationStr);
    case 9: return json::readString(v, m.Bitrate);
    case 10: return json::readString(v, m.Codec);
    case 11: return json::readInt64(v, m.Width);
    case 12: return json::readInt64(v, m.Height);
    case 13: return json::readString(v, m.SampleRate);
    case 14: return json::readInt64(v, m.Channels);
    case 15: return json::readInt64(v, m.FileSize);
    case 16: return json::readString(v, m.MediaType);
    case 17: return json::readString(v, m.Thumbnail);
    case 18: return json::readString(v, m.Color);
    case 19: return json::readString(v, m.DateAdded);
    case 20: return json::readString(v, m.DateModified);
    case 21: return json::readInt64(v, m.PlayCount);
    case 22: return json::readString(v, m.LastPlayed);
    case 23: return json::readBool(v, m.Favorite);
  }
  return ReadResult::Taken;
}

// Opens a list's value: an array (`arr` set, isNull false) or null (isNull
// true, `arr` unset), both Taken; anything else is a Mismatch and leaves
// isNull as it was.
ReadResult openList(od::value& v, od::array& arr, bool& isNull) {
  od::json_type type;
  if (v.type().get(type)) return ReadResult::Broken;
  if (type == od::json_type::null) {
    bool isNullValue = false;
    if (v.is_null().get(isNullValue) || !isNullValue) return ReadResult::Broken;
    isNull = true;
    return ReadResult::Taken;
  }
  if (type != od::json_type::array) return ReadResult::Mismatch;
  if (v.get_array().get(arr)) return ReadResult::Broken;
  isNull = false;
  return ReadResult::Taken;
}

// Reads a list of integers; an element of the wrong type becomes 0 and the
// list keeps its length.
ReadResult readIdList(od::value& v, std::vector<int64_t>& out, bool& isNull, bool& clean) {
  od::array arr;
  ReadResult opened = openList(v, arr, isNull);
  if (opened != ReadResult::Taken) return opened;
  out.clear();
  if (isNull) return opened;
  for (auto item : arr) {
    od::value el;
    if (std::move(item).get(el)) return ReadResult::Broken;
    int64_t id = 0;
    ReadResult r = json::readInt64(el, id);
    if (r == ReadResult::Broken) return r;
    if (r == ReadResult::Mismatch) clean = false;
    out.push_back(id);
  }
  return ReadResult::Taken;
}

// Reads the known keys of a record object, in any order and letter case,
// with `readField(index in keys, value)`; unknown keys are skipped and a
// value of the wrong type makes the result unclean.
template <size_t N, typename ReadField>
ReadResult decodeFields(od::object obj, const std::array<std::string_view, N>& keys, bool& clean,
                        ReadField readField) {
  std::string scratch;
  size_t expect = 0;
  for (auto item : obj) {
    od::field field;
    if (std::move(item).get(field)) return ReadResult::Broken;
    bool ok;
    std::string_view key = json::fieldKey(field, scratch, ok);
    if (!ok) return ReadResult::Broken;
    int index = findKey(keys, key, expect);
    if (index < 0) continue;  // unknown key: the iterator skips its value
    expect = static_cast<size_t>(index) + 1;
    od::value v = field.value();
    ReadResult r = readField(index, v);
    if (r == ReadResult::Broken) return r;
    if (r == ReadResult::Mismatch) clean = false;
  }
  return ReadResult::Taken;
}

ReadResult decodePlaylist(od::object obj, Playlist& p, bool& clean) {
  return decodeFields(obj, kPlaylistKeys, clean, [&](int index, od::value& v) {
    switch (index) {
      case 0: return json::readInt64(v, p.ID);
      case 1: return json::readString(v, p.Name);
      case 2: return readIdList(v, p.TrackIDs, p.TrackIDsNull, clean);
      case 3: return json::readString(v, p.Created);
      case 4: return json::readString(v, p.Modified);
    }
    return ReadResult::Taken;
  });
}

}  // namespace

// An entry whose id is not a number or whose path is not a text (a missing
// key included) would come back as a ghost that every save writes again; a
// text longer than any real field could be marks damage or forgery.
json::ReadResult decodeStoredEntry(od::object obj, MediaFile& m, bool& clean) {
  bool hasId = false, hasPath = false;
  json::ReadResult r = decodeFields(obj, kMediaKeys, clean, [&](int index, od::value& v) {
    json::ReadResult got = readMediaField(index, v, m);
    if (index == 0) hasId = got == ReadResult::Taken;
    if (index == 1) hasPath = got == ReadResult::Taken;
    return got;
  });
  if (r == ReadResult::Broken) return r;
  if (!hasId || !hasPath || m.FilePath.empty() || !entryTextsFit(m)) return ReadResult::Mismatch;
  return ReadResult::Taken;
}

namespace {

// Gives the pages of the input that the parser has left behind back to the
// system while a large file is decoded. Entries are read front to back and
// never revisited, so this keeps the peak memory of a load near the size of
// the store itself instead of store plus file.
class InputReleaser {
 public:
  InputReleaser(const char* base, size_t size, od::document& doc) : doc_(doc) {
    page_ = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    next_ = (reinterpret_cast<uintptr_t>(base) + page_ - 1) & ~(page_ - 1);
    enabled_ = size >= (8u << 20);
  }
  // Called between elements.
  void progress() {
    if (!enabled_) return;
    const char* at = nullptr;
    if (doc_.current_location().get(at)) return;
    // Keep a page of slack behind the current token.
    uintptr_t upTo = (reinterpret_cast<uintptr_t>(at) - page_) & ~(page_ - 1);
    if (upTo < next_ + (1u << 20)) return;
    ::madvise(reinterpret_cast<void*>(next_), upTo - next_, MADV_DONTNEED);
    next_ = upTo;
  }

 private:
  od::document& doc_;
  uintptr_t page_ = 4096;
  uintptr_t next_ = 0;
  bool enabled_ = false;
};

// Decodes the elements of an array of objects with `decodeOne` into
// Records, appended as Ts; elements that are not objects, and records that
// `decodeOne` finds of the wrong shape (Mismatch), are left out, counted in
// `leftOut` and make the result unclean. `progress` runs after each.
template <typename Record, typename T, typename Decode, typename Progress>
ReadResult appendObjects(od::array& arr, std::vector<T>& out, bool& clean, size_t& leftOut,
                         Decode decodeOne, Progress progress) {
  for (auto item : arr) {
    od::value el;
    if (std::move(item).get(el)) return ReadResult::Broken;
    od::json_type elType;
    if (el.type().get(elType)) return ReadResult::Broken;
    if (elType != od::json_type::object) {
      clean = false;
      ++leftOut;
      continue;
    }
    od::object obj;
    if (el.get_object().get(obj)) return ReadResult::Broken;
    Record record{};
    ReadResult r = decodeOne(obj, record, clean);
    if (r == ReadResult::Broken) return r;
    if (r == ReadResult::Mismatch) {
      clean = false;
      ++leftOut;
      continue;
    }
    out.push_back(std::move(record));
    progress();
  }
  return ReadResult::Taken;
}

// A list value (or null) read with appendObjects over a cleared `out`.
template <typename Record, typename T, typename Decode>
ReadResult readObjectList(od::value& v, std::vector<T>& out, bool& isNull, bool& clean,
                          size_t& leftOut, InputReleaser& releaser, Decode decodeOne) {
  od::array arr;
  ReadResult opened = openList(v, arr, isNull);
  if (opened != ReadResult::Taken) return opened;
  out.clear();
  if (isNull) return opened;
  size_t count = 0;
  if (!arr.count_elements().get(count)) out.reserve(count);
  return appendObjects<Record>(arr, out, clean, leftOut, decodeOne, [&] { releaser.progress(); });
}

// Reads the top-level object over `lib`; `hadMedia` tells whether it held
// an entry list key.
LibraryDecode decodeTop(od::document& doc, InputReleaser& releaser, Library& lib,
                        bool* hadMedia = nullptr) {
  od::object top;
  if (doc.get_object().get(top)) return LibraryDecode::Invalid;
  bool clean = true;
  unsigned seen = 0;  // a key given twice (in any letter case): the earlier value is dropped
  std::string scratch;
  for (auto item : top) {
    od::field field;
    if (std::move(item).get(field)) return LibraryDecode::Invalid;
    bool ok;
    std::string_view key = json::fieldKey(field, scratch, ok);
    if (!ok) return LibraryDecode::Invalid;
    int index = json::keyEquals(key, "media")       ? 0
                : json::keyEquals(key, "playlists") ? 1
                : json::keyEquals(key, "nextId")    ? 2
                : json::keyEquals(key, "nextPid")   ? 3
                                                    : -1;
    if (index < 0) continue;
    if (seen & (1u << index)) clean = false;
    seen |= 1u << index;
    od::value v = field.value();
    ReadResult r = ReadResult::Taken;
    switch (index) {
      case 0:
        r = readObjectList<MediaFile>(v, lib.Media, lib.MediaNull, clean, lib.LeftOut, releaser,
                                      decodeStoredEntry);
        break;
      case 1: {
        auto decodeOne = [](od::object o, Playlist& p, bool& c) {
          p.TrackIDsNull = true;  // a playlist without the key has no list
          return decodePlaylist(o, p, c);
        };
        size_t notEntries = 0;  // a playlist is never left out for its shape
        r = readObjectList<Playlist>(v, lib.Playlists, lib.PlaylistsNull, clean, notEntries, releaser,
                                     decodeOne);
        break;
      }
      case 2: r = json::readInt64(v, lib.NextID); break;
      case 3: r = json::readInt64(v, lib.NextPID); break;
    }
    if (r == ReadResult::Broken) return LibraryDecode::Invalid;
    if (r == ReadResult::Mismatch) clean = false;
  }
  const char* rest = nullptr;
  if (!doc.current_location().get(rest)) return LibraryDecode::Invalid;  // text after the object
  if (hadMedia) *hadMedia = seen & 1u;
  return clean ? LibraryDecode::Clean : LibraryDecode::Partial;
}

void resetStore(Library& lib) {
  lib.Media.clear();
  lib.Media.shrink_to_fit();
  lib.MediaNull = true;
  lib.Playlists.clear();
  lib.PlaylistsNull = true;
  lib.NextID = 1;
  lib.NextPID = 1;
}

}  // namespace

json::ReadResult decodeMediaFile(od::object obj, MediaFile& m, bool& clean) {
  return decodeFields(obj, kMediaKeys, clean,
                      [&](int index, od::value& v) { return readMediaField(index, v, m); });
}

json::ReadResult appendMediaList(od::array& arr, std::vector<PackedMedia>& out, bool& clean,
                                 size_t& leftOut) {
  return appendObjects<MediaFile>(arr, out, clean, leftOut, decodeStoredEntry, [] {});
}

json::ReadResult decodePlaylistRecord(od::object obj, Playlist& p, bool& clean) {
  p.TrackIDsNull = true;
  return decodePlaylist(obj, p, clean);
}

bool entryTextsFit(const MediaFile& m) {
  for (const std::string* text :
       {&m.FilePath, &m.Title, &m.Artist, &m.Album, &m.Genre, &m.Year, &m.DurationStr, &m.Bitrate,
        &m.Codec, &m.SampleRate, &m.MediaType, &m.Thumbnail, &m.Color, &m.DateAdded,
        &m.DateModified, &m.LastPlayed}) {
    if (text->size() > kMaxEntryText) return false;
  }
  return true;
}

LibraryDecode decodeLibrary(simdjson::padded_string& text, Library& lib, bool* hadMedia) {
  resetStore(lib);
  std::string_view bytes(text.data(), text.size());
  // A byte-order mark is not JSON; refuse it rather than guess.
  if (bytes.starts_with("\xEF\xBB\xBF")) return LibraryDecode::Invalid;
  size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || bytes[first] != '{') return LibraryDecode::Invalid;

  od::parser parser;
  od::document doc;
  auto err = parser.iterate(text).get(doc);
  bool repaired = false;
  simdjson::padded_string fixed;
  if (err == simdjson::UTF8_ERROR) {
    // Bad bytes inside texts: take them as U+FFFD instead of losing the file.
    fixed = simdjson::padded_string(sanitizeUtf8(bytes));
    repaired = true;
    err = parser.iterate(fixed).get(doc);
  }
  LibraryDecode result = LibraryDecode::Invalid;
  if (!err) {
    // From here on the input is consumed: the caller must not read `text` again.
    const simdjson::padded_string& parsed = repaired ? fixed : text;
    InputReleaser releaser(parsed.data(), parsed.size(), doc);
    result = decodeTop(doc, releaser, lib, hadMedia);
  }
  if (result == LibraryDecode::Invalid) {
    resetStore(lib);
    return result;
  }
  return repaired ? LibraryDecode::Partial : result;
}

}  // namespace ostrel
