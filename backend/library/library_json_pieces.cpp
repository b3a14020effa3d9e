// Reading a large library.json a window at a time.
//
// The stored layout puts the entry list first and every entry's closing
// brace on a line of its own, indented four spaces:
//
//   {
//     "media": [
//       {
//         ...
//       },
//       {
//         ...
//       }
//     ],
//     "playlists": ...
//
// A raw line break never occurs inside a JSON string, so such a line ends an
// entry whenever the text is what we wrote. Each window is cut after its last
// such line, the entries before the cut are parsed as one small array (the
// separator bytes around them are turned into brackets for the parse and put
// back), and the rest waits for the next read. A cut that is not really
// between entries cannot parse as an array of whole values, so a file laid
// out differently is never misread: it is handed back to the whole-text
// decoder, which also stays the judge of everything after the list.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"

namespace ostrel {

namespace {

namespace od = simdjson::ondemand;

constexpr std::string_view kListKey = "\"media\"";
constexpr std::string_view kEntryEnd = "\n    }";  // an entry's closing line
constexpr std::string_view kListEnd = "\n  ]";     // the list's closing line
// The most this reader holds at once: a run of text without an entry's end,
// or the part after the list. Our own files never come near it (an entry is
// a few hundred bytes, playlists a few megabytes at most).
constexpr size_t kMaxHeld = size_t{64} << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The file's bytes from some point on, read on demand into one buffer that
// keeps simdjson's padding after the bytes in hand.
class Window {
 public:
  Window(int fd, size_t size)
      : fd_(fd), bytes_(std::make_unique<char[]>(size + simdjson::SIMDJSON_PADDING)), capacity_(size) {}

  char* data() { return bytes_.get(); }
  size_t size() const { return size_; }
  bool atEof() const { return eof_; }
  // Room after `from` that simdjson may read past a parse that ends there.
  size_t capacityFrom(size_t from) const { return capacity_ + simdjson::SIMDJSON_PADDING - from; }

  size_t skipSpace(size_t at) const {
    while (at < size_ && isSpace(bytes_[at])) ++at;
    return at;
  }

  // Reads until the buffer is full or the file ends. False on a read error.
  bool fill() {
    while (!eof_ && size_ < capacity_) {
      ssize_t got = readSome(bytes_.get() + size_, capacity_ - size_);
      if (got < 0) return false;
      if (got == 0) eof_ = true;
      size_ += static_cast<size_t>(got);
    }
    return true;
  }

  // Appends the bytes in hand from `from` on and the rest of the file to
  // `out`. False on a read error.
  // False on a read error or when the rest is longer than `limit`.
  bool readRest(size_t from, std::string& out, size_t limit) {
    out.append(bytes_.get() + from, size_ - from);
    char chunk[1 << 16];
    for (ssize_t got; !eof_ && (got = readSome(chunk, sizeof chunk)) != 0;) {
      if (got < 0 || out.size() > limit) return false;
      out.append(chunk, static_cast<size_t>(got));
    }
    eof_ = true;
    return true;
  }

  // Drops the bytes before `from` and makes room for more: twice the size
  // when what is kept already fills the buffer (an entry longer than it).
  void keepFrom(size_t from) {
    size_t kept = size_ - from;
    if (kept * 2 > capacity_) {
      auto bigger = std::make_unique<char[]>(capacity_ * 2 + simdjson::SIMDJSON_PADDING);
      std::memcpy(bigger.get(), bytes_.get() + from, kept);
      bytes_ = std::move(bigger);
      capacity_ *= 2;
    } else {
      std::memmove(bytes_.get(), bytes_.get() + from, kept);
    }
    size_ = kept;
  }

 private:
  ssize_t readSome(char* into, size_t count) {
    for (;;) {
      ssize_t got = ::read(fd_, into, count);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

  int fd_;
  std::unique_ptr<char[]> bytes_;
  size_t capacity_;
  size_t size_ = 0;
  bool eof_ = false;
};

// Where the list's closing line starts in [from, size), or npos.
size_t findListEnd(Window& w, size_t from) {
  std::string_view text(w.data() + from, w.size() - from);
  size_t at = text.find(kListEnd);
  return at == std::string_view::npos ? at : from + at;
}

// The end (one past the brace) of the last entry-closing line in [from,
// limit) whose next byte other than white space is in hand and is a comma
// or the list's bracket, or npos.
size_t findLastCut(Window& w, size_t from, size_t limit) {
  std::string_view text(w.data(), limit);
  size_t at = limit;
  while (at > from) {
    size_t found = text.rfind(kEntryEnd, at - 1);
    if (found == std::string_view::npos || found < from) return std::string_view::npos;
    size_t cut = found + kEntryEnd.size();
    size_t next = w.skipSpace(cut);
    if (next < w.size() && (w.data()[next] == ',' || w.data()[next] == ']')) return cut;
    at = found;
  }
  return std::string_view::npos;
}

// Parses the entries in [first, cut) as an array: the byte before them (the
// list's bracket or a separating comma) and the byte after them become the
// brackets for the parse and are put back after it.
bool decodeEntries(od::parser& parser, Window& w, size_t first, size_t cut,
                   std::vector<PackedMedia>& out, bool& clean, size_t& leftOut, bool& repaired) {
  char* open = w.data() + first - 1;
  char* close = w.data() + cut;
  char savedOpen = *open, savedClose = *close;
  *open = '[';
  *close = ']';
  size_t length = cut - first + 2;
  simdjson::padded_string_view text(open, length, w.capacityFrom(first - 1));
  od::document doc;
  auto err = parser.iterate(text).get(doc);
  simdjson::padded_string fixed;
  if (err == simdjson::UTF8_ERROR) {
    // As the whole-text decoder does: bad bytes inside texts become U+FFFD.
    fixed = simdjson::padded_string(sanitizeUtf8(std::string_view(open, length)));
    repaired = true;
    err = parser.iterate(fixed).get(doc);
  }
  bool ok = false;
  od::array entries;
  if (!err && !doc.get_array().get(entries)) {
    const char* after = nullptr;  // found only when text follows the array
    ok = appendMediaList(entries, out, clean, leftOut) == json::ReadResult::Taken &&
         doc.current_location().get(after) != simdjson::SUCCESS;
  }
  *open = savedOpen;
  *close = savedClose;
  return ok;
}

// Decodes what follows the list, from `at` (just past its bracket) to the end
// of the file, as an object of its own over `lib` (the entries already read
// are kept aside meanwhile). nullopt when it is not the rest of an object.
std::optional<LibraryDecode> decodeRest(Window& w, size_t at, Library& lib) {
  at = w.skipSpace(at);
  if (at >= w.size()) return std::nullopt;
  std::string rest = "{";
  if (w.data()[at] == ',') {
    at = w.skipSpace(at + 1);
    if (at >= w.size() || w.data()[at] != '"') return std::nullopt;  // ",}" is not JSON
  } else if (w.data()[at] != '}') {
    return std::nullopt;
  }
  if (!w.readRest(at, rest, kMaxHeld)) return std::nullopt;
  std::vector<PackedMedia> entries = std::move(lib.Media);
  simdjson::padded_string text(rest);
  bool hadMedia = false;
  LibraryDecode result = decodeLibrary(text, lib, &hadMedia);
  if (result == LibraryDecode::Invalid) return std::nullopt;
  if (hadMedia) return LibraryDecode::Partial;  // given twice: the later list holds
  lib.Media = std::move(entries);
  lib.MediaNull = false;
  return result;
}

}  // namespace

std::optional<LibraryDecode> decodeLibraryInPieces(int fd, Library& lib, size_t window) {
  Window w(fd, window < 64 ? 64 : window);
  if (!w.fill()) return std::nullopt;
  // The opening, up to the list's bracket.
  size_t at = w.skipSpace(0);
  if (at >= w.size() || w.data()[at] != '{') return std::nullopt;
  at = w.skipSpace(at + 1);
  if (std::string_view(w.data() + at, w.size() - at).substr(0, kListKey.size()) != kListKey)
    return std::nullopt;
  at = w.skipSpace(at + kListKey.size());
  if (at >= w.size() || w.data()[at] != ':') return std::nullopt;
  at = w.skipSpace(at + 1);
  if (at >= w.size() || w.data()[at] != '[') return std::nullopt;
  ++at;  // `at` is always just past the byte before the next entries

  lib.Media.clear();
  lib.MediaNull = false;
  bool clean = true, repaired = false;
  od::parser parser;
  for (;;) {
    size_t next = w.skipSpace(at);
    if (next < w.size() && w.data()[next] == ']') {  // the end of the list (or an empty one)
      at = next + 1;
      break;
    }
    // Entries after the list (playlists) close the same way: never cut there.
    size_t listEnd = findListEnd(w, at);
    size_t cut = findLastCut(w, at, listEnd == std::string_view::npos ? w.size() : listEnd);
    if (cut == std::string_view::npos) {
      if (w.atEof()) return std::nullopt;  // no entry ends as ours do
      // Not one of our entries, however long its texts: leave it to the
      // salvage rather than hold the file in memory looking for its end.
      if (w.size() - at >= kMaxHeld) return std::nullopt;
      w.keepFrom(at - 1);
      at = 1;
      if (!w.fill()) return std::nullopt;
      continue;
    }
    if (!decodeEntries(parser, w, at, cut, lib.Media, clean, lib.LeftOut, repaired))
      return std::nullopt;
    at = w.skipSpace(cut);
    if (w.data()[at] == ',') ++at;  // else the list's bracket, taken at the top
  }
  std::optional<LibraryDecode> rest = decodeRest(w, at, lib);
  if (!rest) return std::nullopt;
  bool whole = clean && !repaired && *rest == LibraryDecode::Clean;
  return whole ? LibraryDecode::Clean : LibraryDecode::Partial;
}

}  // namespace ostrel
