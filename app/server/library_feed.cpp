#include "app/server/library_feed.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "backend/json/json_writer.h"
#include "backend/library/library.h"
#include "backend/library/library_json.h"

namespace ostrel {
namespace {

constexpr size_t kEntriesPerPiece = 512;
constexpr size_t kReadBlock = 256 * 1024;

struct Feed {
  explicit Feed(Library& l) : library(l), ids(l.AllMediaIDs()), writer(piece, false) {}
  Library& library;
  std::vector<int64_t> ids;  // who is in the answer, fixed when it starts
  size_t nextId = 0;
  std::string piece;         // encoded and not yet handed out
  size_t handedOut = 0;
  JsonWriter writer;
  bool begun = false;
  bool ended = false;
};

// Encodes the next piece of the array into `feed.piece`.
void encodeNextPiece(Feed& feed) {
  feed.piece.clear();
  feed.handedOut = 0;
  if (!feed.begun) {
    feed.writer.beginObject().key("fields");
    writeMediaRowFields(feed.writer);
    feed.writer.key("rows").beginArray();
    feed.begun = true;
  }
  const size_t count = std::min(kEntriesPerPiece, feed.ids.size() - feed.nextId);
  std::span<const int64_t> batch(feed.ids.data() + feed.nextId, count);
  feed.nextId += count;
  for (const MediaFile& m : feed.library.GetMediaByIDs(batch)) writeMediaRow(feed.writer, m);
  if (feed.nextId == feed.ids.size()) {
    feed.writer.endArray().endObject();
    feed.ended = true;
  }
}

ssize_t readFeed(void* cls, uint64_t /*position*/, char* buffer, size_t max) {
  auto* feed = static_cast<Feed*>(cls);
  while (feed->handedOut == feed->piece.size()) {
    if (feed->ended) return MHD_CONTENT_READER_END_OF_STREAM;
    encodeNextPiece(*feed);
  }
  const size_t n = std::min(max, feed->piece.size() - feed->handedOut);
  std::memcpy(buffer, feed->piece.data() + feed->handedOut, n);
  feed->handedOut += n;
  return static_cast<ssize_t>(n);
}

void freeFeed(void* cls) { delete static_cast<Feed*>(cls); }

}  // namespace

MHD_Response* libraryFeedResponse(Library& library) {
  auto* feed = new Feed(library);
  MHD_Response* response =
      MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kReadBlock, readFeed, feed, freeFeed);
  if (response == nullptr) delete feed;
  return response;
}

}  // namespace ostrel
