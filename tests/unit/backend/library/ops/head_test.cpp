// The library view's first screen picked in the store: the page's order
// (its sort keys, ties in store order), the recently played row added, and
// everything handed back in store order so the page's own sort agrees.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "backend/library/head_file.h"
#include "backend/util/atomic_file.h"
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
      {"title", "asc", 2, {b, d}},          // "apple" and "Apple" before "banana"
      {"title", "asc", 1, {d}},             // equal but for case: lower case first
      {"title", "desc", 1, {c}},
      {"artist", "asc", 1, {c}},            // collated: émile < xu < yak < zed
      {"artist", "desc", 1, {a}},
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
  Ids want = {lib->Media[0].id()};  // the view's first entry (ties: store order)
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

TEST_F(H, AWalkInStepsShowsTheStoreAsItWasWithoutHoldingItsLock) {
  Ids before;
  for (int i = 0; i < 1100; ++i) before.push_back(put(entry("t" + std::to_string(i))));
  const int64_t removed = before[1000];
  Ids seen;
  std::vector<size_t> steps;
  lib->VisitMediaInSteps([&](std::span<const MediaFile> step) {
    if (steps.empty()) {
      // Changing the store from the visitor must not wait on the walk.
      lib->RemoveMediaByID(removed);
      put(entry("added during the walk"));
    }
    steps.push_back(step.size());
    for (const MediaFile& m : step) seen.push_back(m.ID);
  });
  Ids want = before;
  std::erase(want, removed);
  EXPECT_EQ(seen, want) << "every entry there at the start, once, in store order; the removed one passed over";
  ASSERT_GE(steps.size(), 3u);
  for (size_t n : steps) EXPECT_LE(n, 512u) << "a step is a few hundred entries, not the whole store";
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

// The first screen kept beside library.json is handed back only for the very
// file it was picked from, in the same order and count, and only whole.
TEST(HeadFile, KeptOnlyForTheSameLibraryFileAndOrder) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string head = dir / "library-head.json";
  const std::string library = dir.write("library.json", "{\"media\":[]}");
  const HeadOrder order{"dateAdded", "desc", 150};
  Library::Head picked;
  picked.total = 2;
  picked.entries.push_back(MediaFile{});
  picked.entries.back().ID = 7;
  picked.entries.back().Title = "Seven \"quoted\"";
  const std::string answer = encodeLibraryHead(picked);
  ASSERT_EQ(writeHeadFile(head, library, order, answer), "");
  EXPECT_EQ(readHeadFile(head, library, order), answer);

  struct Case {
    const char* what;
    HeadOrder asked;
  } others[] = {
      {"another field", {"title", "desc", 150}},
      {"another direction", {"dateAdded", "asc", 150}},
      {"another count", {"dateAdded", "desc", 60}},
  };
  for (const Case& c : others) EXPECT_EQ(readHeadFile(head, library, c.asked), std::nullopt) << c.what;

  // A library saved since (same size, later time), or replaced by another file.
  const std::string text = "{\"media\":[]}";
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"rewritten in place",
       [&] {
         fs::last_write_time(library, fs::last_write_time(library) + std::chrono::seconds(2));
       }},
      {"replaced by a rename",
       [&] {
         dir.write("next.json", text);
         fs::rename(dir / "next.json", library);
       }},
      {"gone", [&] { fs::remove(library); }},
  };
  for (const Change& c : changes) {
    dir.write("library.json", text);
    ASSERT_EQ(writeHeadFile(head, library, order, answer), "") << c.what;
    ASSERT_TRUE(readHeadFile(head, library, order)) << c.what;
    c.apply();
    EXPECT_EQ(readHeadFile(head, library, order), std::nullopt) << c.what;
  }

  // A damaged file is not handed to the page, which would show an empty library.
  dir.write("library.json", text);
  ASSERT_EQ(writeHeadFile(head, library, order, answer), "");
  std::string kept;
  ASSERT_TRUE(readWholeFile(head, kept));
  for (size_t cut : {kept.size() - 1, kept.find('\n') + 5, kept.find('\n')}) {
    dir.write("library-head.json", kept.substr(0, cut));
    EXPECT_EQ(readHeadFile(head, library, order), std::nullopt) << "cut at " << cut;
  }
  dir.write("library-head.json", kept);
  EXPECT_EQ(readHeadFile(head, library, order), answer);
}
