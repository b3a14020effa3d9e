#pragma once
// A store in a scratch folder, plus a way to put entries in it directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/library/library.h"
#include "tests/unit/support/temp_dir.h"

struct StoreFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<ostrel::Library> lib = ostrel::Library::NewLibrary(dir / "library.json");

  // Appends an entry as a load would; returns its id.
  int64_t put(ostrel::MediaFile m) {
    m.ID = lib->NextID++;
    if (m.FilePath.empty()) m.FilePath = "/music/" + std::to_string(m.ID) + ".mp3";
    lib->Media.push_back(m);
    lib->MediaNull = false;
    lib->rebuildIndexes();
    return m.ID;
  }
  std::string saved() {
    std::ifstream in(lib->FilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool written() { return std::filesystem::exists(lib->FilePath()); }
  void forget() { std::filesystem::remove(lib->FilePath()); }
};

inline ostrel::MediaFile entry(std::string title, std::string artist = {}, std::string album = {},
                               std::string genre = {}) {
  ostrel::MediaFile m;
  m.Title = std::move(title);
  m.Artist = std::move(artist);
  m.Album = std::move(album);
  m.Genre = std::move(genre);
  m.MediaType = "audio";
  return m;
}

template <class T>
std::vector<int64_t> ids(const std::optional<std::vector<T>>& list) {
  std::vector<int64_t> out;
  if (list)
    for (const auto& m : *list) out.push_back(m.ID);
  return out;
}
