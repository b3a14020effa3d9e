#pragma once
// A fresh home folder (so a fresh thumbs folder) for each test, with the
// cache's hooks and the ffmpeg search put back afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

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
  }
  void TearDown() override {
    waitForThumbnailTasks();
    setThumbnailReadyHook({});
    setShellThumbnailHook({});
    resetFFmpegSearch();
    ::setenv("HOME", oldHome_.c_str(), 1);
  }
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

 private:
  std::string oldHome_;
};

}  // namespace ostrel::testing
