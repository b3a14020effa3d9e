#pragma once
// A library and settings in a scratch folder with a few scanned files, a
// task pool, a thumbnail cache on it and a script queue whose evaluations
// are kept for the test to read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/script_queue.h"
#include "app/tasks/tasks.h"
#include "backend/library/library.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/settings/settings.h"
#include "tests/unit/support/scratch_home.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {

class LibraryFixture : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<Library> lib = Library::NewLibrary(dir / "library.json");
  SettingsStore settings{dir / "settings.json"};
  Tasks tasks{2};
  std::mutex mu;
  std::vector<std::string> scripts;
  ScriptQueue queue{tasks,
                    [this](std::string s) {
                      std::lock_guard lk(mu);
                      scripts.push_back(std::move(s));
                    },
                    [] {}};
  ThumbnailCache thumbnails{ThumbnailCacheParts{
      dir / "thumbs", [this](std::function<void()> work) { tasks.run(std::move(work)); }, {}, {}}};

  ~LibraryFixture() override { tasks.shutdown(); }

  // Writes `names` below music/ and scans them; returns their ids in order.
  std::vector<int64_t> scan(const std::vector<std::string>& names) {
    for (const std::string& n : names) dir.write("music/" + n, "not really audio");
    lib->ScanDirectoryFast(dir / "music");
    std::vector<int64_t> ids;
    for (const std::string& n : names)
      for (const MediaFile& m : lib->GetMediaByPaths({dir / ("music/" + n)})) ids.push_back(m.ID);
    return ids;
  }

  std::vector<std::string> scriptsNow() {
    std::lock_guard lk(mu);
    return scripts;
  }

  // Waits (at most 5 s) until some script kept so far satisfies `found`.
  bool waitForScript(const std::function<bool(const std::string&)>& found) {
    for (int i = 0; i < 500; ++i) {
      for (const std::string& s : scriptsNow())
        if (found(s)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// The entry ids named in an evaluated onLibraryDelta script, in order.
inline std::vector<int64_t> idsIn(const std::string& script) {
  static const std::regex id(R"(\\"id\\":(\d+))");
  std::vector<int64_t> out;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), id); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoll((*it)[1]));
  return out;
}

}  // namespace ostrel
