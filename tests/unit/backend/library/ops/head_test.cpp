// The library view's first screen picked in the store: the page's order
// (its sort keys, ties in store order), the recently played row added, and
// everything handed back in store order so the page's own sort agrees.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store_fixture.h"

using namespace ostrel;
using H = StoreFixture;
using Ids = std::vector<int64_t>;

namespace {

Ids headIds(Library& lib, const std::string& field, const std::string& dir, size_t count) {
  Ids out;
  for (const MediaFile& m : lib.GetLibraryHead(field, dir, count).entries) out.push_back(m.ID);
  return out;
}

}  // namespace

TEST_F(H, PicksTheFirstEntriesOfTheViewsOrder) {
  // id: title, artist, duration, plays, added
  auto add = [&](const char* title, const char* artist, double duration, int plays, const char* added) {
    MediaFile m = entry(title, artist);
    m.Duration = duration;
    m.PlayCount = plays;
    m.DateAdded = added;
    return put(m);
  };
  int64_t a = add("banana", "Zed", 30, 2, "2026-01-03");
  int64_t b = add("Apple", "yak", 10, 0, "2026-01-01");
  int64_t c = add("cherry", "Émile", 20, 2, "2026-01-02");
  int64_t d = add("apple", "Xu", 40, 5, "2026-01-04");
  struct Case {
    const char* field;
    const char* dir;
    size_t count;
    Ids want;  // the picked entries, in store order
  } cases[] = {
      {"dateAdded", "desc", 2, {a, d}},     // newest two
      {"dateAdded", "asc", 2, {b, c}},
      {"nonsense", "desc", 1, {d}},         // an unknown field sorts by date added
      {"title", "asc", 2, {b, d}},          // "Apple" and "apple" tie: both
      {"title", "asc", 1, {b}},             // the tie goes to store order
      {"title", "desc", 1, {c}},
      {"artist", "asc", 1, {d}},            // lower-cased: xu < yak < zed < émile
      {"artist", "desc", 1, {c}},
      {"duration", "asc", 2, {b, c}},
      {"playCount", "desc", 1, {d}},
      {"playCount", "desc", 2, {a, d}},     // a and c tie at 2: store order picks a
      {"title", "asc", 10, {a, b, c, d}},   // more than there are
      {"title", "asc", 0, {}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(headIds(*lib, k.field, k.dir, k.count), k.want) << k.field << " " << k.dir << " " << k.count;
  }
  EXPECT_EQ(lib->GetLibraryHead("title", "asc", 1).total, 4);
}

TEST_F(H, AddsTheRecentlyPlayedRowWhateverTheOrder) {
  Ids played;
  for (int i = 0; i < 15; ++i) {
    MediaFile m = entry("t" + std::to_string(i));
    m.DateAdded = "2026-01-01";
    if (i >= 2) m.LastPlayed = "2026-02-" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    int64_t id = put(m);
    if (i >= 3) played.push_back(id);  // the twelve most recent plays (i = 3..14)
  }
  Ids want = {lib->Media[0].ID};  // the view's first entry (ties: store order)
  want.insert(want.end(), played.begin(), played.end());
  EXPECT_EQ(headIds(*lib, "dateAdded", "desc", 1), want);
}

TEST_F(H, EntriesByIdSkipTheGoneAndKeepTheAskedOrder) {
  int64_t a = put(entry("a"));
  int64_t b = put(entry("b"));
  int64_t c = put(entry("c"));
  EXPECT_EQ(lib->AllMediaIDs(), (Ids{a, b, c}));
  lib->RemoveMediaByID(b);
  Ids asked = {c, b, a, 999};
  Ids got;
  for (const MediaFile& m : lib->GetMediaByIDs(asked)) got.push_back(m.ID);
  EXPECT_EQ(got, (Ids{c, a}));
}

TEST_F(H, AReaderThatComesDuringALoadWaitsForTheWholeStore) {
  for (int i = 0; i < 2000; ++i) put(entry("t" + std::to_string(i)));
  ASSERT_EQ(lib->Save(), "");
  Library loading;
  std::atomic<bool> locked = false;
  std::thread loader([&] { loading.Load(lib->FilePath(), [&] { locked = true; }); });
  while (!locked) std::this_thread::yield();
  // Taken while the load holds the store: must see every entry, not a part.
  EXPECT_EQ(loading.AllMediaIDs().size(), 2000u);
  loader.join();
  EXPECT_EQ(loading.NextMediaID(), lib->NextID);
}
