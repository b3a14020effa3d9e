/*
 * Packs an entry into one heap block and reads it back. The constructor measures the texts, then
 * copies them behind the header; view() turns the stored ends back into slices of the block, and
 * unpack() copies those slices into owned strings. Both directions rely on visitTexts going
 * through the texts in the same order. A moved-from entry has no block, so it may only be assigned
 * to or destroyed.
 */
#include "backend/library/packed_media.h"

#include <array>
#include <cstring>
#include <new>
#include <type_traits>

namespace ostrel {
namespace {

// The texts of an entry in block order.
constexpr size_t kTexts = 16;

// This order is the block layout: FilePath must stay first because filePath() reads ends[0], and
// the number of visits must equal kTexts, as the callers index their arrays unchecked.
template <class Entry, class Visit>
void visitTexts(Entry& m, Visit&& visit) {
  visit(m.FilePath), visit(m.Title), visit(m.Artist), visit(m.Album), visit(m.Genre);
  visit(m.Year), visit(m.DurationStr), visit(m.Bitrate), visit(m.Codec), visit(m.SampleRate);
  visit(m.MediaType), visit(m.Thumbnail), visit(m.Color), visit(m.DateAdded);
  visit(m.DateModified), visit(m.LastPlayed);
}

// The block starts with this header; the texts follow it back to back,
// text i ending at ends[i] bytes after the header.
struct Header {
  int64_t ID, Width, Height, Channels, FileSize, PlayCount;
  double Duration;
  bool Favorite;
  std::array<uint32_t, kTexts> ends;
};

// The fields that are not texts, between any two of MediaFile, MediaView
// and Header.
template <class From, class To>
void copyNumbers(const From& from, To& to) {
  to.ID = from.ID, to.Width = from.Width, to.Height = from.Height, to.Channels = from.Channels;
  to.FileSize = from.FileSize, to.PlayCount = from.PlayCount, to.Duration = from.Duration;
  to.Favorite = from.Favorite;
}

// The copy constructor duplicates header and texts with one memcpy, which needs this.
static_assert(std::is_trivially_copyable_v<Header>);

const Header& headerOf(const char* block) { return *std::launder(reinterpret_cast<const Header*>(block)); }

}  // namespace

PackedMedia::PackedMedia(const MediaFile& m) {
  Header h{};
  copyNumbers(m, h);
  size_t total = 0;
  size_t i = 0;
  visitTexts(m, [&](const std::string& text) {
    total += text.size();
    // Ends are running totals: texts of 6, 0 and 2 bytes give 6, 6, 8, so an empty text repeats
    // the end before it.
    h.ends[i++] = static_cast<uint32_t>(total);
  });
  block_ = std::make_unique_for_overwrite<char[]>(sizeof(Header) + total);
  new (block_.get()) Header(h);
  char* at = block_.get() + sizeof(Header);
  visitTexts(m, [&](const std::string& text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  });
}

size_t PackedMedia::blockSize() const { return sizeof(Header) + headerOf(block_.get()).ends[kTexts - 1]; }

PackedMedia::PackedMedia(const PackedMedia& other)
    : block_(std::make_unique_for_overwrite<char[]>(other.blockSize())) {
  std::memcpy(block_.get(), other.block_.get(), other.blockSize());
}

PackedMedia& PackedMedia::operator=(const PackedMedia& other) {
  // The copy is built before the old block is released, so a failed allocation leaves this entry
  // unchanged.
  if (this != &other) *this = PackedMedia(other);
  return *this;
}

MediaView PackedMedia::view() const {
  const Header& h = headerOf(block_.get());
  MediaView v;
  copyNumbers(h, v);
  const char* texts = block_.get() + sizeof(Header);
  uint32_t from = 0;
  size_t i = 0;
  visitTexts(v, [&](std::string_view& text) {
    text = std::string_view(texts + from, h.ends[i] - from);
    from = h.ends[i++];
  });
  return v;
}

MediaFile PackedMedia::unpack() const {
  const MediaView v = view();
  MediaFile m;
  copyNumbers(v, m);
  // visitTexts walks one entry at a time, so the slices wait here to be paired by position.
  std::array<std::string_view, kTexts> texts;
  size_t i = 0;
  visitTexts(v, [&](std::string_view text) { texts[i++] = text; });
  i = 0;
  visitTexts(m, [&](std::string& text) { text.assign(texts[i++]); });
  return m;
}

int64_t PackedMedia::id() const { return headerOf(block_.get()).ID; }

std::string_view PackedMedia::filePath() const {
  return std::string_view(block_.get() + sizeof(Header), headerOf(block_.get()).ends[0]);
}

}  // namespace ostrel
