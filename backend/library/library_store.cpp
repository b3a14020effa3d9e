// Loading and saving the library store and its lookup indexes.
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

#include "backend/library/library.h"
#include "backend/library/library_json.h"
#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"

namespace ostrel {

namespace {

// What is on disk where the store lives, before it is read.
enum class FileState { Missing, Unreadable, Present };

FileState inspect(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
  if (!S_ISREG(st.st_mode)) return FileState::Unreadable;
  return FileState::Present;
}

// The first byte that is not white space among the first few kilobytes, or
// 0 when there is none: lets a huge file that cannot be a store (garbage, a
// byte-order mark) be refused without reading all of it.
char firstSignificantByte(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  for (ssize_t i = 0; i < n; ++i) {
    if (buf[i] != ' ' && buf[i] != '\t' && buf[i] != '\r' && buf[i] != '\n') return buf[i];
  }
  return 0;
}

bool onlyWhitespace(const simdjson::padded_string& text) {
  std::string_view s(text.data(), text.size());
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A file in the stored layout, read a window at a time (see
// decodeLibraryInPieces); nullopt when it must be read whole.
std::optional<LibraryDecode> decodeFileInPieces(const std::string& path, Library& lib) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<LibraryDecode> result = decodeLibraryInPieces(fd, lib);
  ::close(fd);
  return result;
}

LibraryDecode salvageFile(const std::string& path, Library& lib) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LibraryDecode::Invalid;
  lib.LeftOut = 0;
  LibraryDecode result = salvageLibrary(fd, lib);
  ::close(fd);
  return result;
}

// Larger than this, a file that is not in our layout is not read whole (its
// text and parse index would sit beside the store): the salvage reader
// takes it a buffer at a time.
constexpr off_t kMaxWholeRead = off_t{64} << 20;

off_t fileSize(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Decodes the file at `path` (present, starting like an object) over
// `lib`: in pieces when it has our layout, else whole when it is small,
// else, and whenever those fail, by the salvage reader. True when every
// value was taken.
bool decodeFile(const std::string& path, bool present, Library& lib) {
  lib.LeftOut = 0;
  if (std::optional<LibraryDecode> inPieces = decodeFileInPieces(path, lib))
    return *inPieces == LibraryDecode::Clean;
  if (fileSize(path) <= kMaxWholeRead) {
    simdjson::padded_string text;
    if (!json::loadPadded(path, text)) return !present;  // cannot be read (no permission, I/O)
    if (onlyWhitespace(text)) return true;
    lib.LeftOut = 0;
    LibraryDecode whole = decodeLibrary(text, lib);
    if (whole != LibraryDecode::Invalid) return whole == LibraryDecode::Clean;
  }
  return salvageFile(path, lib) == LibraryDecode::Clean;
}

}  // namespace

std::string libraryPath() { return joinPath(dataFolder(), "library.json"); }

std::unique_ptr<Library> Library::NewLibrary(const std::string& path) {
  auto lib = std::make_unique<Library>();
  lib->Load(path);
  return lib;
}

void Library::Load(const std::string& path, const std::function<void()>& locked) {
  bool reconciled = false;
  {
    // Readers that come early wait here for the whole store, never see
    // half of it.
    std::unique_lock lock(mu);
    if (locked) locked();
    filePath_ = path.empty() ? libraryPath() : path;
    FileState state = inspect(filePath_);
    char first = state == FileState::Present ? firstSignificantByte(filePath_) : 0;
    if (first != 0 && first != '{') {
      setAsidePending_ = filePath_;  // not a JSON object: nothing to take
    } else if (state != FileState::Missing) {
      // Anything not taken whole is kept beside before the first save
      // replaces it, so no user data is ever destroyed by a load.
      if (!decodeFile(filePath_, state == FileState::Present, *this)) setAsidePending_ = filePath_;
    }
    if (NextID == 0) NextID = 1;
    if (NextPID == 0) NextPID = 1;
    if (!indexLoadedEntries()) setAsidePending_ = filePath_;
    keepCountersAboveIds();
    reconciled = reconcileMediaTypes();
  }
  if (reconciled) Save();
}

bool Library::reconcileMediaTypes() {
  bool changed = false;
  for (size_t position = 0; position < Media.size(); ++position) {
    const MediaView v = Media[position].view();
    std::string ext = mediaExtension(v.FilePath);
    const char* expected = isAudioExtension(ext)   ? "audio"
                           : isVideoExtension(ext) ? "video"
                                                   : nullptr;
    if (!expected || v.MediaType == expected) continue;
    // A video container whose tags were read and that holds sound only
    // (no picture size) was typed audio on purpose.
    if (v.MediaType == "audio" && !v.Codec.empty() && v.Width == 0) continue;
    changeEntry(position, [&](MediaFile& m) {
      m.MediaType = expected;
      if (m.MediaType == "audio") {
        m.Width = 0;
        m.Height = 0;
      }
    });
    changed = true;
  }
  return changed;
}

void Library::changed() {
  if (changeListener_)
    changeListener_();
  else
    Save();
}

std::string Library::Save() {
  // A step at a time, straight into the file, as the timed saves go; only
  // a list reshaped meanwhile is encoded again, whole, under the read lock
  // (changes wait, readers do not) and written with no lock held, so a slow
  // disk never holds up the store.
  if (std::optional<std::string> saved = SaveUnlessReshaped()) return *saved;
  std::lock_guard saving(saveMu_);
  std::string text;
  {
    std::shared_lock lock(mu);
    text = encodeLibrary(*this);
  }
  if (std::string refused = readyToWrite(); !refused.empty()) return refused;
  return writeFileAtomic(filePath_, text);
}

std::optional<std::string> Library::SaveUnlessReshaped() {
  // Entries are copied a few hundred at a time under the read lock and
  // encoded with no lock held: a change never waits for more than one copy,
  // even when this thread gets little CPU. The text goes to the file a
  // megabyte at a time, so a save never holds the whole file in memory (80
  // MB at 100,000 entries, all of it memory new to the process each time).
  constexpr size_t kStep = 256;
  constexpr size_t kChunk = size_t{1} << 20;
  std::lock_guard saving(saveMu_);
  if (std::string refused = readyToWrite(); !refused.empty()) return refused;
  AtomicFileWriter file(filePath_);
  std::string text;
  text.reserve(kChunk + kStep * kStoredEntryBytes * 2);
  JsonWriter w(text);
  const auto handOn = [&] {
    const bool written = file.write(text);
    text.clear();
    return written;
  };
  uint64_t shape = 0;
  bool open = false;
  {
    std::shared_lock lock(mu);
    shape = reshapes_.load();
    open = writeLibraryOpening(w, *this);
  }
  std::vector<PackedMedia> step;
  for (size_t from = 0; open;) {
    bool last = false;
    {
      std::shared_lock lock(mu);
      if (reshapes_.load() != shape) return std::nullopt;
      const size_t end = std::min(Media.size(), from + kStep);
      step.assign(Media.begin() + std::ptrdiff_t(from), Media.begin() + std::ptrdiff_t(end));
      from = end;
      last = from >= Media.size();
    }
    for (const PackedMedia& m : step) writeMediaFile(w, m.view());
    if (text.size() >= kChunk && !handOn()) return file.commit();
    if (last) break;
  }
  {
    std::shared_lock lock(mu);
    if (reshapes_.load() != shape) return std::nullopt;
    writeLibraryClosing(w, *this, open);
  }
  handOn();
  return file.commit();
}

// Before the first write (the caller holds saveMu_): the file we could not
// read is still there; it is moved aside first, and nothing is written if
// that fails, rather than overwrite it. Empty when writing may go ahead.
std::string Library::readyToWrite() {
  if (setAsidePending_.empty()) return {};
  if (setAsideBadFile(setAsidePending_).empty() && inspect(setAsidePending_) != FileState::Missing) {
    return "cannot keep the unreadable " + setAsidePending_ + " aside; not overwriting it";
  }
  setAsidePending_.clear();
  return {};
}

std::optional<Library::Damage> Library::KeepDamagedFileAside() {
  Damage damage;
  {
    std::lock_guard saving(saveMu_);
    if (setAsidePending_.empty()) return std::nullopt;
    {
      std::shared_lock lock(mu);
      damage.recovered = Media.size();
      damage.leftOut = LeftOut;
    }
    damage.keptAs = setAsideBadFile(setAsidePending_);
    if (!damage.keptAs.empty()) setAsidePending_.clear();
  }
  // Only once the original is safe beside: otherwise the next save tries
  // again and refuses to write over it.
  if (!damage.keptAs.empty()) Save();
  return damage;
}

// A file cut short loses its counters at the end, and a damaged one may
// hold any numbers: a new entry or playlist must never get an id that a
// recovered one holds.
void Library::keepCountersAboveIds() {
  for (const PackedMedia& m : Media) {
    if (m.id() >= NextID && m.id() < INT64_MAX) NextID = m.id() + 1;
  }
  for (const Playlist& p : Playlists) {
    if (p.ID >= NextPID && p.ID < INT64_MAX) NextPID = p.ID + 1;
  }
}

bool Library::indexLoadedEntries() {
  ++reshapes_;
  indexById.clear();
  indexByPath.clear();
  indexById.reserve(Media.size());
  indexByPath.reserve(Media.size());
  // Two entries with one id or one path would make every lookup find only
  // the first; the later ones are dropped where they stand.
  size_t kept = 0;
  for (size_t i = 0; i < Media.size(); ++i) {
    if (indexById.contains(Media[i].id()) || indexByPath.contains(Media[i].filePath())) continue;
    if (kept != i) Media[kept] = std::move(Media[i]);
    indexAppended(kept++);
  }
  const size_t dropped = Media.size() - kept;
  Media.erase(Media.begin() + std::ptrdiff_t(kept), Media.end());
  LeftOut += dropped;
  return dropped == 0;
}

void Library::rebuildIndexes() {
  ++reshapes_;
  indexById.clear();
  indexByPath.clear();
  indexById.reserve(Media.size());
  indexByPath.reserve(Media.size());
  for (size_t i = 0; i < Media.size(); ++i) indexAppended(i);
}

void Library::indexAppended(size_t position) {
  ++reshapes_;
  // An existing key is kept: the first entry with an id or path wins,
  // as in a linear search from the front.
  indexById.insert(position);
  indexByPath.insert(position);
}

}  // namespace ostrel
