#pragma once
// Points HOME at a scratch folder for the whole test program, so code that
// keeps files in the user's data folder never touches the real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/unit/support/temp_dir.h"

class ScratchHome : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TempDir>();
    setenv("HOME", home_->path.c_str(), 1);
  }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<TempDir> home_;
};

inline ::testing::Environment* const kScratchHome =
    ::testing::AddGlobalTestEnvironment(new ScratchHome);
