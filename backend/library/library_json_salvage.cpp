// Taking what is whole from a library.json that did not read whole.
//
// A file cut by a full disk or a crash of some other writer, or damaged in
// the middle, still holds whole entries before the damage; they are the
// user's plays, favourites and playlist places. This reader walks the text
// a buffer at a time with a small scanner that knows only strings and
// brackets, lifts out one element of the entry list (or of the playlists)
// at a time and hands it to the usual decoders. It stops at the first place
// where the text no longer makes sense; everything whole before it is kept.

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"

namespace ostrel {

namespace {

namespace od = simdjson::ondemand;

// Longer than any real entry (24 fields of at most kMaxEntryText each) and
// than a playlist of a few hundred thousand tracks; a longer element is
// skipped unread and counted.
constexpr size_t kMaxEntryBytes = 26 * kMaxEntryText;
constexpr size_t kMaxPlaylistBytes = size_t{16} << 20;
constexpr size_t kMaxScalarBytes = 64;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The file's bytes one at a time, through one buffer.
class Bytes {
 public:
  explicit Bytes(int fd) : fd_(fd), buffer_(std::make_unique<char[]>(kSize)) {}

  // The next byte without taking it, or -1 at the end (or a read error).
  int peek() {
    if (at_ == size_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  int get() {
    int c = peek();
    if (c >= 0) ++at_;
    return c;
  }
  int skipSpace() {
    int c;
    while ((c = peek()) >= 0 && isSpace(c)) ++at_;
    return c;
  }
  bool take(char expected) {
    if (skipSpace() != static_cast<unsigned char>(expected)) return false;
    ++at_;
    return true;
  }

 private:
  static constexpr size_t kSize = size_t{1} << 20;

  bool refill() {
    for (;;) {
      ssize_t got = ::read(fd_, buffer_.get(), kSize);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      at_ = 0;
      size_ = static_cast<size_t>(got);
      return true;
    }
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t at_ = 0;
  size_t size_ = 0;
};

// Copies (up to `limit` bytes; `fits` turns false past it) or passes over
// one JSON value from the next byte on. False when the text ends first or
// is not a value at all; what it holds is then judged by whoever parses it.
class ValueScanner {
 public:
  explicit ValueScanner(Bytes& in) : in_(in) {}

  bool scan(std::string* out, size_t limit, bool& fits) {
    out_ = out;
    limit_ = limit;
    fits_ = true;
    if (out_) out_->clear();
    int first = in_.skipSpace();
    if (first < 0) return false;
    bool whole = first == '{' || first == '[' ? scanNested() : first == '"' ? scanString() : scanScalar();
    fits = fits_;
    return whole;
  }

 private:
  void keep(int c) {
    if (!out_ || !fits_) return;
    if (out_->size() >= limit_) {
      fits_ = false;
      out_->clear();
      return;
    }
    out_->push_back(static_cast<char>(c));
  }

  bool scanString() {
    keep(in_.get());  // the opening quote
    for (int c; (c = in_.get()) >= 0;) {
      keep(c);
      if (c == '"') return true;
      if (c == '\n') return false;  // never inside a JSON text
      if (c == '\\') {
        int escaped = in_.get();
        if (escaped < 0) return false;
        keep(escaped);
      }
    }
    return false;
  }

  bool scanNested() {
    size_t depth = 0;
    for (int c; (c = in_.peek()) >= 0;) {
      if (c == '"') {
        if (!scanString()) return false;
        continue;
      }
      keep(in_.get());
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return true;
    }
    return false;
  }

  bool scanScalar() {
    for (int c; (c = in_.peek()) >= 0;) {
      if (isSpace(c) || c == ',' || c == '}' || c == ']') return true;
      keep(in_.get());
    }
    return false;  // a number at the very end may be cut
  }

  Bytes& in_;
  std::string* out_ = nullptr;
  size_t limit_ = 0;
  bool fits_ = true;
};

// Parses one lifted element as an object and decodes it with `decode`.
// Taken, Mismatch (not an object, or refused by `decode`) or Broken.
template <typename Decode>
json::ReadResult decodeElement(od::parser& parser, const std::string& text, bool& clean,
                               Decode decode) {
  simdjson::padded_string padded(text);
  od::document doc;
  auto err = parser.iterate(padded).get(doc);
  if (err == simdjson::UTF8_ERROR) {
    padded = simdjson::padded_string(sanitizeUtf8(text));
    clean = false;
    err = parser.iterate(padded).get(doc);
  }
  od::object obj;
  if (err || doc.get_object().get(obj)) return json::ReadResult::Broken;
  json::ReadResult r = decode(obj, clean);
  if (r != json::ReadResult::Taken) return r;
  const char* after = nullptr;  // found only when text follows the object
  return doc.current_location().get(after) ? json::ReadResult::Taken : json::ReadResult::Broken;
}

class Salvage {
 public:
  Salvage(int fd, Library& lib) : in_(fd), scan_(in_), lib_(lib) {}

  LibraryDecode run() {
    if (!in_.take('{')) return LibraryDecode::Invalid;
    for (bool first = true;; first = false) {
      int c = in_.skipSpace();
      if (c == '}' && first) {
        in_.get();
        break;
      }
      std::string key;
      bool fits = true;
      if (c != '"' || !scan_.scan(&key, kMaxScalarBytes, fits) || !fits || !in_.take(':')) return stop();
      key = key.substr(1, key.size() - 2);
      bool whole = json::keyEquals(key, "media")       ? readList(true)
                   : json::keyEquals(key, "playlists") ? readList(false)
                   : json::keyEquals(key, "nextId")    ? readCounter(lib_.NextID)
                   : json::keyEquals(key, "nextPid")   ? readCounter(lib_.NextPID)
                                                       : scan_.scan(nullptr, 0, fits);
      if (!whole) return stop();
      c = in_.skipSpace();
      in_.get();
      if (c == '}') break;
      if (c != ',') return stop();
    }
    if (in_.skipSpace() >= 0) clean_ = false;  // text after the object
    return clean_ ? LibraryDecode::Clean : LibraryDecode::Partial;
  }

 private:
  LibraryDecode stop() {
    clean_ = false;
    return LibraryDecode::Partial;
  }

  // A list of entries or playlists, or null. False where the text stops
  // being one; the elements before that are kept.
  bool readList(bool entries) {
    bool& isNull = entries ? lib_.MediaNull : lib_.PlaylistsNull;
    if (entries) lib_.Media.clear();
    else lib_.Playlists.clear();
    if (in_.skipSpace() != '[') {
      bool fits = true;
      std::string value;
      if (!scan_.scan(&value, kMaxScalarBytes, fits)) return false;
      if (value != "null") clean_ = false;  // not a list: nothing in it to take
      isNull = true;
      return true;
    }
    in_.get();
    isNull = false;
    if (in_.skipSpace() == ']') {
      in_.get();
      return true;
    }
    for (;;) {
      bool fits = true;
      if (!scan_.scan(&element_, entries ? kMaxEntryBytes : kMaxPlaylistBytes, fits)) return false;
      if (!fits) {
        clean_ = false;
        if (entries) ++lib_.LeftOut;
      } else if (entries) {
        takeEntry();
      } else {
        takePlaylist();
      }
      int c = in_.skipSpace();
      in_.get();
      if (c == ']') return true;
      if (c != ',') return false;
    }
  }

  void takeEntry() {
    MediaFile m;
    json::ReadResult r = decodeElement(parser_, element_, clean_, [&](od::object obj, bool& clean) {
      return decodeStoredEntry(obj, m, clean);
    });
    if (r == json::ReadResult::Taken) {
      lib_.Media.emplace_back(m);
    } else {
      clean_ = false;
      ++lib_.LeftOut;
    }
  }

  void takePlaylist() {
    Playlist p;
    json::ReadResult r = decodeElement(parser_, element_, clean_, [&](od::object obj, bool& clean) {
      return decodePlaylistRecord(obj, p, clean);
    });
    if (r == json::ReadResult::Taken) lib_.Playlists.push_back(std::move(p));
    else clean_ = false;
  }

  bool readCounter(int64_t& counter) {
    bool fits = true;
    std::string value;
    if (!scan_.scan(&value, kMaxScalarBytes, fits)) return false;
    simdjson::padded_string padded(value);
    simdjson::dom::element e;
    int64_t n = 0;
    if (fits && !domParser_.parse(padded).get(e) && !e.get_int64().get(n)) counter = n;
    else if (value != "null") clean_ = false;
    return true;
  }

  Bytes in_;
  ValueScanner scan_;
  Library& lib_;
  od::parser parser_;
  simdjson::dom::parser domParser_;
  std::string element_;
  bool clean_ = true;
};

}  // namespace

LibraryDecode salvageLibrary(int fd, Library& lib) {
  lib.Media.clear();
  lib.MediaNull = true;
  lib.Playlists.clear();
  lib.PlaylistsNull = true;
  lib.NextID = 1;
  lib.NextPID = 1;
  return Salvage(fd, lib).run();
}

}  // namespace ostrel
