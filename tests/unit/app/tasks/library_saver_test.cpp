// The background saver: changes reach the file without the caller saving,
// a failed save is reported and tried again, and nothing is lost once the
// folder can be written again.
#include "app/tasks/library_saver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/util/atomic_file.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

std::string fileText(const std::string& path) {
  std::string text;
  readWholeFile(path, text);
  return text;
}

TEST(LibrarySaver, ATimedSaveRestsInProportionToTheLastOne) {
  const LibrarySaverTiming timing{300ms, 2000ms, 2};
  struct Case {
    bool lastFailed;
    std::chrono::milliseconds lastTook, delay;
  };
  for (const Case& c : std::vector<Case>{
           {false, 0ms, 300ms},      // nothing saved yet
           {false, 12ms, 300ms},     // a small library keeps the interval
           {false, 150ms, 300ms},    // at the interval exactly
           {false, 900ms, 1800ms},   // 100,000 entries: a third of a core at most
           {true, 900ms, 2000ms},    // a failed save waits for the retry
       }) {
    EXPECT_EQ(timedSaveDelay(timing, c.lastFailed, c.lastTook), c.delay) << c.lastTook.count();
  }
}

TEST(LibrarySaver, ChangesAreSavedInTheBackgroundAndBurstsCoalesce) {
  TempDir dir;
  const std::string file = dir.path + "/library.json";
  auto library = Library::NewLibrary(file);
  Tasks tasks(2);
  std::atomic<int> errors{0};
  LibrarySaver saver(tasks, *library, [&](const std::string&) { ++errors; }, {20ms, 50ms});
  library->SetChangeListener([&] { saver.markDirty(); });
  for (int i = 0; i < 20; ++i) library->CreatePlaylist("list " + std::to_string(i));
  EXPECT_TRUE(eventually([&] { return fileText(file).find("list 19") != std::string::npos; }));
  EXPECT_FALSE(saver.dirty());
  EXPECT_EQ(errors, 0);
  tasks.shutdown();
}

TEST(LibrarySaver, AFailedSaveIsReportedRetriedAndLosesNothing) {
  TempDir dir;
  // A plain file stands where the data folder belongs: every save fails
  // until it is a folder again (this holds for root too, unlike a
  // read-only folder).
  const std::string folder = dir.path + "/data";
  const std::string file = folder + "/library.json";
  auto library = Library::NewLibrary(file);
  ASSERT_EQ(writeFileAtomic(folder, "not a folder"), "");
  Tasks tasks(2);
  std::mutex mu;
  std::vector<std::string> errors;
  LibrarySaver saver(
      tasks, *library,
      [&](const std::string& e) {
        std::lock_guard lock(mu);
        errors.push_back(e);
      },
      {20ms, 50ms});
  library->SetChangeListener([&] { saver.markDirty(); });
  library->CreatePlaylist("kept");
  EXPECT_TRUE(eventually([&] {
    std::lock_guard lock(mu);
    return errors.size() >= 2;  // reported, and tried again
  }));
  EXPECT_TRUE(saver.dirty());
  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  EXPECT_TRUE(eventually([&] { return fileText(file).find("kept") != std::string::npos; }));
  EXPECT_TRUE(eventually([&] { return !saver.dirty(); }));
  tasks.shutdown();
}

TEST(LibrarySaver, FlushWritesWhatIsDueAtOnce) {
  TempDir dir;
  const std::string file = dir.path + "/library.json";
  auto library = Library::NewLibrary(file);
  Tasks tasks(1);
  // An interval far beyond the test: only flush can have written the file.
  LibrarySaver saver(tasks, *library, nullptr, {std::chrono::hours(1), std::chrono::hours(1)});
  library->SetChangeListener([&] { saver.markDirty(); });
  library->CreatePlaylist("at quit");
  EXPECT_EQ(saver.flush(), "");
  EXPECT_NE(fileText(file).find("at quit"), std::string::npos);
  EXPECT_EQ(saver.flush(), "");  // nothing left to do
  tasks.shutdown();
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// Timed saves let changes in while they encode and give up when entries come
// or go meanwhile; a steady stream of additions must still not put saving
// off for as long as it lasts.
TEST(LibrarySaver, EntriesAddedWithoutPauseDoNotPutTheSaveOff) {
  TempDir dir;
  const std::string file = dir.path + "/library.json";
  auto library = Library::NewLibrary(file);
  for (int64_t id = 1; id <= 20000; ++id) {
    MediaFile m;
    m.ID = id;
    m.FilePath = "/m/" + std::to_string(id) + ".mp3";
    library->Media.push_back(m);
  }
  library->MediaNull = false;
  library->rebuildIndexes();
  Tasks tasks(2);
  LibrarySaver saver(tasks, *library, [](const std::string&) {}, {10ms, 50ms});
  std::atomic<bool> stop{false};
  std::thread adder([&] {
    for (int64_t id = 20001; !stop; ++id) {
      {
        std::unique_lock lk(library->mu);
        MediaFile m;
        m.ID = id;
        m.FilePath = "/m/" + std::to_string(id) + ".mp3";
        library->Media.push_back(m);
        library->indexAppended(library->Media.size() - 1);
      }
      saver.markDirty();
    }
  });
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(file); }));
  stop = true;
  adder.join();
  EXPECT_TRUE(eventually([&] { return !saver.dirty(); }));
  tasks.shutdown();
}

}  // namespace
}  // namespace ostrel
