// The store's position tables against a plain map, through inserts, repeated
// keys and deletions that must pull later slots of a run back into the gap.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "backend/library/entry_index.h"

namespace ostrel {
namespace {

PackedMedia entry(int64_t id, const std::string& path) {
  MediaFile m;
  m.ID = id;
  m.FilePath = path;
  return m;
}

TEST(EntryIndex, AgreesWithAMapThroughInsertsAndDeletions) {
  std::mt19937 random(7);
  std::vector<PackedMedia> entries;
  EntryIndex<IdKey> byId(entries);
  EntryIndex<PathKey> byPath(entries);
  std::map<int64_t, size_t> ids;
  std::map<std::string, size_t> paths;
  // Few distinct keys over many entries: long probe runs, repeats, wrap-around.
  for (int step = 0; step < 20000; ++step) {
    int64_t id = random() % 700;
    std::string path = "/m/" + std::to_string(random() % 700) + ".mp3";
    if (random() % 3 == 0 && !ids.empty()) {
      auto victim = std::next(ids.begin(), random() % ids.size());
      byId.erase(victim->first);
      ids.erase(victim);
      auto gone = std::next(paths.begin(), random() % paths.size());
      byPath.erase(gone->first);
      paths.erase(gone);
    } else {
      entries.push_back(entry(id, path));
      size_t position = entries.size() - 1;
      byId.insert(position);
      byPath.insert(position);
      ids.emplace(id, position);  // the first holder of a key stays
      paths.emplace(path, position);
    }
    if (step % 97 == 0 || step == 19999) {
      ASSERT_EQ(byId.size(), ids.size());
      ASSERT_EQ(byPath.size(), paths.size());
      for (int64_t key = -1; key < 701; ++key) {
        auto want = ids.find(key);
        ASSERT_EQ(byId.find(key), want == ids.end() ? std::nullopt : std::optional(want->second)) << key;
        std::string p = "/m/" + std::to_string(key) + ".mp3";
        auto wantPath = paths.find(p);
        ASSERT_EQ(byPath.find(p), wantPath == paths.end() ? std::nullopt : std::optional(wantPath->second)) << p;
      }
    }
  }
}

TEST(EntryIndex, EmptyAndClearedTablesFindNothing) {
  std::vector<PackedMedia> entries{entry(1, "/a.mp3")};
  EntryIndex<PathKey> index(entries);
  EXPECT_FALSE(index.contains("/a.mp3"));
  index.erase("/a.mp3");  // nothing to forget
  index.insert(0);
  EXPECT_EQ(index.at("/a.mp3"), 0u);
  EXPECT_THROW(index.at("/b.mp3"), std::out_of_range);
  index.clear();
  EXPECT_FALSE(index.contains("/a.mp3"));
  EXPECT_EQ(index.size(), 0u);
}

}  // namespace
}  // namespace ostrel
