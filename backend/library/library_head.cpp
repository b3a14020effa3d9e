// The library view's first screen, picked in the store so the page can draw
// it before the whole library has reached it.
#include <algorithm>
#include <mutex>
#include <numeric>
#include <variant>

#include "backend/library/library.h"
#include "backend/text/collation.h"

namespace ostrel {

namespace {

// How many recently played entries the view's top row shows.
constexpr size_t kContinueRow = 12;

using SortKey = std::variant<std::string, double>;

// The page's own sort keys: collation keys of the texts, numbers, or the
// date added.
SortKey keyOf(const MediaView& m, const std::string& field) {
  if (CollatedField text; collatedFieldOf(field, text)) {
    const std::string_view value = text == CollatedField::Title    ? m.Title
                                   : text == CollatedField::Artist ? m.Artist
                                                                   : m.Album;
    return collationKey(value, text);
  }
  if (field == "duration") return m.Duration;
  if (field == "playCount") return static_cast<double>(m.PlayCount);
  return std::string(m.DateAdded);
}

// Positions of the first `count` entries in that order, ties in store order.
std::vector<size_t> firstInOrder(const std::vector<PackedMedia>& media, const std::string& field,
                                 bool ascending, size_t count) {
  std::vector<SortKey> keys;
  keys.reserve(media.size());
  for (const PackedMedia& m : media) keys.push_back(keyOf(m.view(), field));
  std::vector<size_t> order(media.size());
  std::iota(order.begin(), order.end(), size_t{0});
  const size_t n = std::min(count, order.size());
  std::partial_sort(order.begin(), order.begin() + n, order.end(), [&](size_t a, size_t b) {
    if (keys[a] != keys[b]) return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    return a < b;
  });
  order.resize(n);
  return order;
}

// Positions of the most recently played entries, newest first.
std::vector<size_t> recentlyPlayed(const std::vector<PackedMedia>& media) {
  std::vector<std::pair<std::string_view, size_t>> played;
  for (size_t i = 0; i < media.size(); ++i) {
    const std::string_view when = media[i].view().LastPlayed;
    if (!when.empty()) played.emplace_back(when, i);
  }
  const size_t n = std::min(kContinueRow, played.size());
  std::partial_sort(played.begin(), played.begin() + n, played.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second < b.second;
  });
  std::vector<size_t> positions;
  for (size_t i = 0; i < n; ++i) positions.push_back(played[i].second);
  return positions;
}

}  // namespace

Library::Head Library::GetLibraryHead(const std::string& field, const std::string& dir,
                                      size_t count) {
  std::shared_lock lock(mu);
  std::vector<size_t> picked = firstInOrder(Media, field, dir == "asc", count);
  std::vector<size_t> recent = recentlyPlayed(Media);
  picked.insert(picked.end(), recent.begin(), recent.end());
  // In store order, so the page's own sort (ties in list order) agrees.
  std::sort(picked.begin(), picked.end());
  picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
  Head head;
  head.total = static_cast<int64_t>(Media.size());
  head.entries.reserve(picked.size());
  for (size_t i : picked) head.entries.push_back(Media[i].unpack());
  return head;
}

std::vector<int64_t> Library::AllMediaIDs() {
  std::shared_lock lock(mu);
  std::vector<int64_t> ids;
  ids.reserve(Media.size());
  for (const PackedMedia& m : Media) ids.push_back(m.id());
  return ids;
}

void Library::VisitMediaInSteps(const std::function<void(std::span<const MediaFile>)>& visit) {
  constexpr size_t kStep = 512;
  const std::vector<int64_t> ids = AllMediaIDs();
  for (size_t from = 0; from < ids.size(); from += kStep) {
    const size_t count = std::min(kStep, ids.size() - from);
    const std::vector<MediaFile> step = GetMediaByIDs(std::span(ids).subspan(from, count));
    if (!step.empty()) visit(step);
  }
}

std::vector<MediaFile> Library::GetMediaByIDs(std::span<const int64_t> ids) {
  std::shared_lock lock(mu);
  std::vector<MediaFile> out;
  out.reserve(ids.size());
  for (int64_t id : ids) {
    auto it = indexById.find(id);
    if (it) out.push_back(Media[*it].unpack());
  }
  return out;
}

}  // namespace ostrel
