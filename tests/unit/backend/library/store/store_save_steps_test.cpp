// The background saver's save, which lets changes in while it encodes: the
// same file as a plain save when nothing changes, the encoding really steps,
// and a file it writes is always a whole store even while entries are added.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "backend/library/library.h"
#include "backend/library/library_json.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel {
namespace {

MediaFile numbered(int64_t id) {
  MediaFile m;
  m.ID = id;
  m.FilePath = "/music/" + std::to_string(id) + ".mp3";
  m.Title = "Track " + std::to_string(id);
  m.MediaType = "audio";
  return m;
}

std::unique_ptr<Library> libraryOf(const std::string& path, int64_t n) {
  auto lib = Library::NewLibrary(path);
  for (int64_t id = 1; id <= n; ++id) lib->Media.push_back(numbered(id));
  lib->MediaNull = false;
  lib->NextID = n + 1;
  lib->rebuildIndexes();
  return lib;
}

// Both saves write the file a megabyte at a time: what they leave is the
// store's whole encoding, over several such pieces.
TEST(LibrarySaveInSteps, WritesExactlyWhatAPlainSaveWrites) {
  TempFolder dir;
  auto lib = libraryOf(dir.file("library.json"), 10000);
  const std::string whole = encodeLibrary(*lib);
  ASSERT_GT(whole.size(), size_t{3} << 20);
  ASSERT_EQ(lib->Save(), "");
  EXPECT_EQ(readText(dir.file("library.json")), whole);
  std::filesystem::remove(dir.file("library.json"));
  ASSERT_EQ(lib->SaveUnlessReshaped(), std::optional<std::string>(""));
  EXPECT_EQ(readText(dir.file("library.json")), whole);
}

// The file in parts (as the stepped save writes it) is the file whole, for
// an entry list that is absent, empty, one step or several.
TEST(LibrarySaveInSteps, ThePartsMakeTheWholeFile) {
  TempFolder dir;
  for (int64_t entries : {-1, 0, 1, 10, 3000}) {
    auto lib = libraryOf(dir.file("x.json"), std::max<int64_t>(entries, 0));
    lib->MediaNull = entries < 0;
    lib->CreatePlaylist("Mix");
    std::string text;
    JsonWriter w(text);
    const bool open = writeLibraryOpening(w, *lib);
    EXPECT_EQ(open, entries >= 0);
    for (const PackedMedia& m : lib->Media) writeMediaFile(w, m.view());
    writeLibraryClosing(w, *lib, open);
    EXPECT_EQ(text, encodeLibrary(*lib)) << entries << " entries";
    ASSERT_EQ(lib->SaveUnlessReshaped(), std::optional<std::string>(""));
    EXPECT_EQ(readText(dir.file("x.json")), encodeLibrary(*lib)) << entries << " entries";
  }
}

// The store always holds a run of consecutive ids: one is added at the end
// and the first removed (shifting every position), over and over. A file
// that is a whole store holds such a run too.
TEST(LibrarySaveInSteps, AFileWrittenWhileEntriesComeAndGoIsAWholeStore) {
  TempFolder dir;
  const std::string path = dir.file("library.json");
  auto lib = libraryOf(path, 20000);
  lib->SetChangeListener([] {});
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (int64_t next = 20001, first = 1; !stop; ++next, ++first) {
      {
        std::unique_lock lk(lib->mu);
        lib->Media.push_back(numbered(next));
        lib->indexAppended(lib->Media.size() - 1);
      }
      lib->RemoveMediaByID(first);
    }
  });
  for (int round = 0; round < 10; ++round) {
    std::optional<std::string> saved = lib->SaveUnlessReshaped();
    if (!saved) continue;
    ASSERT_EQ(*saved, "");
    auto back = Library::NewLibrary(path);
    std::set<int64_t> ids;
    for (const PackedMedia& m : back->Media) ids.insert(m.id());
    ASSERT_FALSE(ids.empty());
    ASSERT_EQ(ids.size(), back->Media.size()) << "an entry written twice";
    ASSERT_EQ(ids.size(), size_t(*ids.rbegin() - *ids.begin() + 1)) << "an entry left out";
  }
  stop = true;
  churn.join();
  // Once the list stays as it is, the save goes through.
  ASSERT_EQ(lib->SaveUnlessReshaped(), std::optional<std::string>(""));
  EXPECT_EQ(Library::NewLibrary(path)->Media.size(), lib->Media.size());
}

// A play counted while a large library is being saved goes in at once, not
// after the whole encoding: the file the save writes already has it for an
// entry near the end.
TEST(LibrarySaveInSteps, APlayCountedDuringTheSaveDoesNotWaitForIt) {
  TempFolder dir;
  const std::string path = dir.file("library.json");
  auto lib = libraryOf(path, 200000);
  lib->SetChangeListener([] {});
  std::atomic<bool> started{false};
  std::thread saver([&] {
    started = true;
    EXPECT_EQ(lib->SaveUnlessReshaped(), std::optional<std::string>(""));
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  lib->RecordPlay(199999);
  saver.join();
  auto back = Library::NewLibrary(path);
  EXPECT_EQ(back->GetMediaByID(199999)->PlayCount, 1) << "the play waited for the whole save";
}

}  // namespace
}  // namespace ostrel
