// Figures for the library operations.
//   library_ops_bench tree DIR          makes the scan test tree (once)
//   library_ops_bench scan DIR RUNS     first scan into an empty library (with
//                                       its save) and a second scan adding nothing
//   library_ops_bench queries N RUNS    queries and RecordPlay on N entries
// Times are medians in milliseconds, one "name value" pair per line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backend/library/library.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

double ms(std::function<void()> f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 100,000 files in 2,000 folders: 40 artist folders holding 49 album
// folders each (every 20th album hidden), 50 files in every folder, 60 % of
// them with media names.
int makeTree(const std::string& root) {
  const char* media[] = {".mp3", ".flac", ".m4a", ".ogg", ".mkv", ".mp4"};
  const char* other[] = {".jpg", ".txt", ".nfo", ".cue"};
  int files = 0, folders = 0;
  auto fill = [&](const std::string& folder, int seed) {
    fs::create_directories(folder);
    ++folders;
    for (int f = 0; f < 50; ++f) {
      bool isMedia = f % 5 < 3;
      std::string name = folder + "/" + std::to_string(f) + " - Track_" + std::to_string(f) +
                         (isMedia ? media[(seed + f) % 6] : other[f % 4]);
      int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd < 0) return false;
      std::string body(size_t((seed + f) * 37 % 4096), 'x');
      bool ok = write(fd, body.data(), body.size()) == ssize_t(body.size());
      close(fd);
      if (!ok) return false;
      ++files;
    }
    return true;
  };
  for (int a = 0; a < 40; ++a) {
    std::string artist = root + "/Artist " + std::to_string(a);
    if (!fill(artist, a)) return 1;
    for (int b = 0; b < 49; ++b) {
      std::string album = artist + "/" + (b % 20 == 7 ? ".hidden " : "Album ") + std::to_string(b);
      if (!fill(album, a * 49 + b)) return 1;
    }
  }
  std::printf("tree_files %d\ntree_folders %d\n", files, folders);
  return 0;
}

int scan(const std::string& root, int runs) {
  std::string store = fs::temp_directory_path() / ("ostrel-bench-lib-" + std::to_string(getpid()));
  std::vector<double> first, second;
  int64_t added = 0;
  for (int i = 0; i < runs; ++i) {
    fs::remove_all(store);
    auto lib = Library::NewLibrary(store + "/library.json");
    first.push_back(ms([&] { added = lib->ScanDirectoryFast(root).first; }));
    int64_t again = -1;
    second.push_back(ms([&] { again = lib->ScanDirectoryFast(root).first; }));
    if (again != 0) return 1;
  }
  fs::remove_all(store);
  std::printf("scan_added %lld\nscan_first_ms %.1f\nscan_second_ms %.1f\n", (long long)added,
              median(first), median(second));
  return 0;
}

MediaFile synthetic(int i) {
  static const char* words[] = {"Love", "Night", "Blue", "River", "Fire", "Dream", "Rain", "Gold"};
  MediaFile m;
  m.FilePath = "/music/Artist " + std::to_string(i % 2000) + "/Album " + std::to_string(i % 9000) +
               "/" + std::to_string(i) + ".mp3";
  m.Title = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
  m.Artist = "Artist " + std::to_string(i % 2000);
  m.Album = "Album " + std::to_string(i % 9000);
  m.Genre = words[(i / 64) % 8];
  m.MediaType = i % 10 ? "audio" : "video";
  m.Duration = 180 + i % 120;
  m.DurationStr = "03:00";
  m.Bitrate = "320000 bps";
  m.Codec = "mp3";
  m.Color = "#e10a17";
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "2026-%02d-%02dT%02d:%02d:00Z", 1 + i % 12, 1 + i % 28,
                i % 24, i % 60);
  m.DateAdded = m.DateModified = stamp;
  return m;
}

int queries(int n, int runs) {
  std::string store = fs::temp_directory_path() / ("ostrel-bench-q-" + std::to_string(getpid()));
  fs::remove_all(store);
  auto lib = Library::NewLibrary(store + "/library.json");
  for (int i = 0; i < n; ++i) {
    MediaFile m = synthetic(i);
    m.ID = lib->NextID++;
    lib->Media.push_back(std::move(m));
  }
  lib->MediaNull = false;
  lib->rebuildIndexes();

  std::vector<double> search, miss, artists, recent, lookup, play, save;
  size_t hits = 0;
  for (int r = 0; r < runs; ++r) {
    search.push_back(ms([&] { hits = lib->SearchMedia("river")->size(); }));
    miss.push_back(ms([&] { lib->SearchMedia("nowhere"); }));
    artists.push_back(ms([&] { lib->GetArtists(); }));
    recent.push_back(ms([&] { lib->GetRecentlyAdded(50); }));
    int64_t id = 1 + (r * 7919) % n;
    lookup.push_back(ms([&] { lib->GetMediaByID(id); }));
    play.push_back(ms([&] { lib->RecordPlay(id); }));
    save.push_back(ms([&] { lib->Save(); }));
  }
  fs::remove_all(store);
  std::printf("entries %d\nsearch_hits %zu\n", n, hits);
  std::printf("search_nohit_ms %.2f\n", median(miss));
  std::printf("search_ms %.2f\nartists_ms %.2f\nrecent50_ms %.2f\n", median(search),
              median(artists), median(recent));
  std::printf("recordplay_ms %.2f\nrecordplay_save_ms %.2f\nrecordplay_lookup_ms %.4f\n",
              median(play), median(save), median(lookup));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "tree" && argc == 3) return makeTree(argv[2]);
  if (mode == "scan" && argc == 4) return scan(argv[2], std::atoi(argv[3]));
  if (mode == "queries" && argc == 4) return queries(std::atoi(argv[2]), std::atoi(argv[3]));
  std::fprintf(stderr, "usage: %s tree DIR | scan DIR RUNS | queries N RUNS\n", argv[0]);
  return 2;
}
