// ExtractEmbeddedArt: picks the parser by extension and reads only the
// stretch of the file that parser needs.
#include "backend/media/cover_art.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

#include "backend/media/cover_art_parsers.h"
#include "backend/util/media_kinds.h"

namespace ostrel {
namespace {

constexpr size_t kHeadBytes = size_t(16) << 20;  // ID3, FLAC, Ogg
constexpr size_t kMp4Bytes = size_t(32) << 20;   // MP4 head, and a moov box
constexpr int kMaxTopLevelBoxes = 100000;        // bounds the moov search

class File {
 public:
  // O_NONBLOCK: a FIFO given an audio name must not hang the open; only
  // regular files are read (see size()).
  explicit File(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Size of a regular file, or -1.
  int64_t size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
  }
  // Reads up to `n` bytes from `off` until done or end of file.
  std::vector<std::byte> readAt(int64_t off, size_t n) const {
    std::vector<std::byte> buf(n);
    buf.resize(readInto(off, buf));
    return buf;
  }
  size_t readInto(int64_t off, std::span<std::byte> out) const {
    size_t got = 0;
    while (got < out.size()) {
      ssize_t r = ::pread(fd_, out.data() + got, out.size() - got, off + int64_t(got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += size_t(r);
    }
    return got;
  }

 private:
  int fd_;
};

std::vector<std::byte> readHead(const File& f, size_t n) {
  int64_t size = f.size();
  if (size <= 0) return {};
  return f.readAt(0, std::min<uint64_t>(n, uint64_t(size)));
}

// In a file longer than the head read whose media data comes first, finds
// the top-level moov box by stepping from header to header (16-byte reads)
// and returns at most kMp4Bytes of its body.
std::vector<std::byte> readMoovBody(const File& f, int64_t fileSize) {
  int64_t off = 0;
  for (int i = 0; i < kMaxTopLevelBoxes && fileSize - off >= 8; ++i) {
    std::vector<std::byte> h = f.readAt(off, 16);
    if (h.size() < 8) return {};
    uint64_t size = be32(h.data());
    uint64_t header = 8;
    if (size == 1) {
      if (h.size() < 16) return {};
      size = be64(h.data() + 8);
      header = 16;
    } else if (size == 0) {
      size = uint64_t(fileSize - off);  // runs to the end of the file
    }
    if (size < header || size > uint64_t(fileSize - off)) return {};
    if (std::string_view(reinterpret_cast<const char*>(h.data() + 4), 4) == "moov")
      return f.readAt(off + int64_t(header), size_t(std::min<uint64_t>(size - header, kMp4Bytes)));
    off += int64_t(size);
  }
  return {};
}

std::vector<std::byte> copyOf(ByteView v) { return {v.begin(), v.end()}; }

std::vector<std::byte> fromId3(const File& f) {
  std::vector<std::byte> storage;
  return copyOf(id3v2APIC(readHead(f, kHeadBytes), storage));
}
// WAV and AIFF: the ID3 chunk, wherever it lies, read up to 16 MiB.
std::vector<std::byte> fromIffChunk(const File& f) {
  const int64_t size = f.size();
  if (size <= 0) return {};
  const ChunkSpan chunk = findId3Chunk(uint64_t(size), [&f](uint64_t off, std::span<std::byte> out) {
    return f.readInto(int64_t(off), out);
  });
  if (chunk.size == 0) return {};
  std::vector<std::byte> body = f.readAt(int64_t(chunk.offset), size_t(std::min<uint64_t>(chunk.size, kHeadBytes)));
  std::vector<std::byte> storage;
  return copyOf(id3v2APIC(body, storage));
}
std::vector<std::byte> fromAsf(const File& f) { return copyOf(asfPicture(readHead(f, kHeadBytes))); }
std::vector<std::byte> fromFlac(const File& f) { return copyOf(flacPicture(readHead(f, kHeadBytes))); }
std::vector<std::byte> fromOgg(const File& f) {
  std::vector<std::byte> storage;
  return copyOf(oggPicture(readHead(f, kHeadBytes), storage));
}
std::vector<std::byte> fromMp4(const File& f) {
  std::vector<std::byte> head = readHead(f, kMp4Bytes);
  if (auto found = mp4Covr(head); !found.empty()) return copyOf(found);
  // A file that fits in the head read has been seen whole already.
  const int64_t size = f.size();
  if (size <= int64_t(head.size())) return {};
  head.clear();
  head.shrink_to_fit();
  return copyOf(mp4CovrInMoovBody(readMoovBody(f, size)));
}

struct ArtParser {
  std::string_view ext;
  std::vector<std::byte> (*extract)(const File&);
  // Whether a file this parser found nothing in still goes to the attached
  // picture reader. Only the MP4 family has layouts we do not read
  // (QuickTime's keyed item list); for the others the reader (a process
  // started per file) would cost time on every song without a cover.
  bool askReader = false;
};

constexpr std::array<ArtParser, 14> kParsers = {{
    {".mp3", fromId3},   {".aac", fromId3},      {".flac", fromFlac},    {".ogg", fromOgg},
    {".opus", fromOgg},  {".oga", fromOgg},      {".m4a", fromMp4, true}, {".m4b", fromMp4, true},
    {".mp4", fromMp4, true}, {".mov", fromMp4, true}, {".wav", fromIffChunk}, {".aif", fromIffChunk},
    {".aiff", fromIffChunk}, {".wma", fromAsf},
}};

std::mutex readerMu;
AttachedPictureReader& readerSlot() {
  static auto* slot = new AttachedPictureReader;  // never destroyed: any thread may read it late
  return *slot;
}

const ArtParser* parserFor(const std::string& ext) {
  auto it = std::find_if(kParsers.begin(), kParsers.end(),
                         [&](const ArtParser& p) { return p.ext == ext; });
  return it == kParsers.end() ? nullptr : &*it;
}

std::vector<std::byte> fromOurParsers(const std::string& path, const ArtParser* it) {
  if (!it) return {};
  File f(path);
  if (!f.ok()) return {};
  return it->extract(f);
}

std::vector<std::byte> fromAttachedPictureReader(const std::string& path) {
  AttachedPictureReader reader;
  {
    std::lock_guard lock(readerMu);
    reader = readerSlot();
  }
  if (!reader) return {};
  try {
    return reader(path);
  } catch (...) {
    return {};
  }
}

}  // namespace

void setAttachedPictureReader(AttachedPictureReader reader) {
  std::lock_guard lock(readerMu);
  readerSlot() = std::move(reader);
}

std::vector<std::byte> ExtractEmbeddedArt(const std::string& path) {
  const ArtParser* ours = parserFor(mediaExtension(path));
  std::vector<std::byte> found = fromOurParsers(path, ours);
  if (found.empty() && (!ours || ours->askReader)) found = fromAttachedPictureReader(path);
  return found;
}

}  // namespace ostrel
