// Library store load and save against their plain peers, for
// bench/bench-library-store.sh:
//
//   library_store_bench generate <file> <entries>   write a realistic library.json
//   library_store_bench time <file> [rounds]         NewLibrary vs simdjson DOM parse,
//                                                    Save vs raw write + flush + rename
//   library_store_bench load <file>                  NewLibrary only; prints peak RSS
//
// Timings are medians of interleaved rounds; each line is "name value".
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <simdjson.h>

#include "backend/library/library.h"
#include "backend/library/library_json.h"
#include "backend/util/atomic_file.h"

using namespace ostrel;
using Clock = std::chrono::steady_clock;

namespace {

const char* kWords[] = {"Midnight", "River", "Echo", "Golden", "Silent", "Fire", "Blue", "Road",
                        "Dreams", "Light", "Shadow", "Heart", "City", "Rain", "Summer", "Wild"};
const char* kGenres[] = {"Rock", "Pop", "Jazz", "Electronic", "Classical", "Hip-Hop", "Folk", "Metal"};
const char* kColors[] = {"#e63946", "#457b9d", "#2a9d8f", "#f4a261", "#8338ec", "#ff006e"};

std::string words(unsigned seed, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += kWords[(seed >> (i * 4)) % 16];
  }
  return out;
}

MediaFile makeEntry(int64_t id) {
  unsigned h = static_cast<unsigned>(id) * 2654435761u;
  bool video = id % 7 == 0;
  MediaFile m;
  m.ID = id;
  std::string artist = words(h, 2) + " " + std::to_string(id % 997);
  std::string album = words(h >> 3, 2) + " " + std::to_string(id % 4999);
  m.Title = words(h >> 5, 3);
  m.FilePath = (video ? "/home/alex/Videos/" : "/home/alex/Music/") + artist + "/" + album + "/" +
               std::to_string(id % 20 + 1) + " - " + m.Title + (video ? ".mkv" : ".mp3");
  m.Artist = artist;
  m.Album = album;
  m.Genre = kGenres[h % 8];
  m.Year = std::to_string(1970 + id % 55);
  m.Duration = 120 + (id % 2400) / 10.0;
  m.DurationStr = std::to_string(static_cast<int>(m.Duration) / 60) + ":" +
                  std::to_string(10 + static_cast<int>(m.Duration) % 50);
  m.Bitrate = video ? "2.4 Mbps" : "320 kbps";
  m.Codec = video ? "h264" : "mp3";
  m.Width = video ? 1920 : 0;
  m.Height = video ? 1080 : 0;
  m.SampleRate = "44100";
  m.Channels = 2;
  m.FileSize = 3000000 + (id * 7919) % 9000000;
  m.MediaType = video ? "video" : "audio";
  if (id % 5 != 0) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(id) * 0x9E3779B97F4A7C15ull);
    m.Thumbnail = std::string("/home/alex/OstrelMediaPlayer/thumbs/") + hash + ".jpg";
  }
  m.Color = kColors[id % 6];
  m.DateAdded = "2025-11-" + std::to_string(10 + id % 18) + "T14:07:09+01:00";
  m.DateModified = m.DateAdded;
  m.PlayCount = id % 13;
  if (m.PlayCount) m.LastPlayed = "2026-01-0" + std::to_string(1 + id % 9) + "T08:30:00+01:00";
  m.Favorite = id % 11 == 0;
  return m;
}

int generate(const std::string& path, int64_t n) {
  std::remove(path.c_str());
  auto lib = Library::NewLibrary(path);
  lib->Media.reserve(static_cast<size_t>(n));
  for (int64_t id = 1; id <= n; ++id) lib->Media.push_back(makeEntry(id));
  lib->MediaNull = false;
  lib->PlaylistsNull = false;
  for (int64_t p = 1; p <= 20; ++p) {
    Playlist pl{p, "Playlist " + std::to_string(p), {}, false, "2026-01-01T10:00:00Z", "2026-01-02T10:00:00Z"};
    for (int64_t k = 0; k < 50; ++k) pl.TrackIDs.push_back((p * 131 + k * 17) % n + 1);
    lib->Playlists.push_back(pl);
  }
  lib->NextID = n + 1;
  lib->NextPID = 21;
  std::string err = lib->Save();
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int timeAll(const std::string& path, int rounds) {
  std::vector<double> dom, load, save, raw;
  size_t entries = 0, bytes = 0;
  std::string savePath = path + ".save-copy.json";
  std::string rawPath = path + ".raw-copy.json";
  for (int r = 0; r < rounds; ++r) {
    // Peer: simdjson alone, from the file to a DOM.
    auto t0 = Clock::now();
    {
      simdjson::padded_string text;
      if (simdjson::padded_string::load(path).get(text)) return 2;
      simdjson::dom::parser parser;
      simdjson::dom::element root;
      if (parser.parse(text).get(root)) return 2;
    }
    auto t1 = Clock::now();
    auto lib = Library::NewLibrary(path);
    auto t2 = Clock::now();
    dom.push_back(seconds(t0, t1));
    load.push_back(seconds(t1, t2));
    entries = lib->Media.size();

    // Save into a copy in the same folder, then the peer: the same number of
    // bytes through the same flush-and-rename.
    auto relocated = Library::NewLibrary(savePath);
    std::swap(relocated->Media, lib->Media);
    std::swap(relocated->Playlists, lib->Playlists);
    relocated->MediaNull = relocated->PlaylistsNull = false;
    std::string same;
    {
      std::string encoded = encodeLibrary(*relocated);
      bytes = encoded.size();
      same.assign(bytes, 'x');
    }
    auto timeSave = [&] {
      auto t0 = Clock::now();
      bool ok = relocated->Save().empty();
      save.push_back(seconds(t0, Clock::now()));
      return ok;
    };
    auto timeRaw = [&] {
      // The same pieces Save hands to the file, so only the encoding differs.
      auto t0 = Clock::now();
      AtomicFileWriter file(rawPath);
      for (size_t at = 0; at < same.size(); at += 1 << 20) {
        file.write(std::string_view(same).substr(at, 1 << 20));
      }
      bool ok = file.commit().empty();
      raw.push_back(seconds(t0, Clock::now()));
      return ok;
    };
    // Alternate which goes first, so neither always meets the other's writeback.
    bool ok = r % 2 == 0 ? (timeSave() && timeRaw()) : (timeRaw() && timeSave());
    if (!ok) return 2;
  }
  std::remove(savePath.c_str());
  std::remove(rawPath.c_str());
  std::printf("entries %zu\nbytes %zu\n", entries, bytes);
  std::printf("dom_parse_s %.4f\nnew_library_s %.4f\n", median(dom), median(load));
  std::printf("raw_write_s %.4f\nsave_s %.4f\n", median(raw), median(save));
  return 0;
}

// What the process holds now, from /proc (the peak alone hides what the load
// leaves behind).
long long residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long long pages = 0, resident = 0;
  int got = std::fscanf(f, "%lld %lld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

int loadOnly(const std::string& path) {
  auto lib = Library::NewLibrary(path);
  struct rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("entries %zu\npeak_rss_bytes %lld\nrss_after_load_bytes %lld\n", lib->Media.size(),
              static_cast<long long>(ru.ru_maxrss) * 1024, residentBytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "generate" && argc == 4) return generate(argv[2], std::atoll(argv[3]));
  if (mode == "time" && argc >= 3) return timeAll(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
  if (mode == "load" && argc == 3) return loadOnly(argv[2]);
  std::fprintf(stderr, "usage: %s generate <file> <entries> | time <file> [rounds] | load <file>\n", argv[0]);
  return 2;
}
