// The start-up sweep over every MP3 file in a folder, timed in-process:
// prints the wall time, the thumbnails announced through the ready hook and
// the files that fell through to the shell hook (none when all have covers).
// Fails unless every file got its thumbnail.
//
// The sweep itself lives in the host (app/); it is compiled into this
// program directly so the benchmark needs none of the host's other parts.
#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tasks/tasks.h"
#include "app/thumbnails/thumbnail_sweep.cpp"
#include "backend/media/thumbnail_cache.h"
#include "backend/util/paths.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder-of-audio (HOME decides the thumbs folder)\n", argv[0]);
    return 2;
  }
  std::vector<ostrel::MediaFile> entries;
  if (DIR* d = opendir(argv[1])) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".mp3") {
        ostrel::MediaFile m;
        m.FilePath = std::string(argv[1]) + "/" + name;
        entries.push_back(m);
      }
    }
    closedir(d);
  }
  std::atomic<int> announced{0}, fallbacks{0};
  ostrel::Tasks pool(6);
  ostrel::ThumbnailCacheParts parts;
  parts.folder = ostrel::thumbsFolder();
  parts.run = [&pool](std::function<void()> work) { pool.run(std::move(work)); };
  parts.ready = [&](const std::string&, const std::string&) { ++announced; };
  parts.shell = [&](const std::string&, const std::string&) -> std::string {
    ++fallbacks;
    return "no shell here";
  };
  ostrel::ThumbnailCache cache(std::move(parts));
  const auto start = std::chrono::steady_clock::now();
  ostrel::sweepThumbnailEntries(cache, entries).wait();
  cache.waitForTasks();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu entries %d thumbnails %d without cover %.1f ms\n", entries.size(),
              announced.load(), fallbacks.load(), ms);
  return announced.load() == int(entries.size()) ? 0 : 1;
}
