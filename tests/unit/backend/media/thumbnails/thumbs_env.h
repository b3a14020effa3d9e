#pragma once
// A fresh home folder (so a fresh thumbs folder) for each test, a thumbnail
// cache over it whose extractions run on a real task pool, and the ffmpeg
// search put back afterwards. The cache's hooks forward to `ready` and
// `shell`, which a test may set whenever no extraction is running.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tasks/tasks.h"
#include "backend/media/ffmpeg_locate.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/util/paths.h"
#include "tests/unit/backend/media/cover_art/test_media.h"

namespace ostrel::testing {

class ThumbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    oldHome_ = home ? home : "";
    ::setenv("HOME", home_.path().c_str(), 1);
    ThumbnailCacheParts parts;
    parts.folder = thumbsFolder();
    parts.run = [this](std::function<void()> work) { pool_.run(std::move(work)); };
    parts.ready = [this](const std::string& m, const std::string& t) {
      if (ready) ready(m, t);
    };
    parts.shell = [this](const std::string& m, const std::string& out) -> std::string {
      return shell ? shell(m, out) : "no shell thumbnail";
    };
    cache_ = std::make_unique<ThumbnailCache>(std::move(parts));
  }
  void TearDown() override {
    cache_->waitForTasks();
    cache_.reset();
    pool_.shutdown();
    resetFFmpegSearch();
    ::setenv("HOME", oldHome_.c_str(), 1);
  }
  ThumbnailCache& cache() { return *cache_; }
  std::string media(const std::string& name) const { return files_.file(name); }
  // Names in the thumbs folder.
  std::vector<std::string> thumbFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(thumbsFolder(), ec))
      out.push_back(e.path().filename().string());
    return out;
  }

  TempDir home_;
  TempDir files_;
  ThumbnailReadyHook ready;
  ShellThumbnailHook shell;

 private:
  std::string oldHome_;
  Tasks pool_{6};
  std::unique_ptr<ThumbnailCache> cache_;
};

}  // namespace ostrel::testing
