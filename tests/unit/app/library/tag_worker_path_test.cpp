// Where the player finds its tag worker: beside it in a build folder, in
// libexec of an installed prefix.
#include <gtest/gtest.h>

#include "app/library/library_tags.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

TEST(TagWorkerPath, BesideInABuildFolderElseInTheInstalledLibexec) {
  TempDir root;
  root.write("build/app/ostrel-tag-worker", "#!/bin/sh\n", 0755);
  EXPECT_EQ(tagWorkerPathFor(root / "build/app/ostrel"), root / "build/app/ostrel-tag-worker");
  root.write("usr/libexec/ostrel/ostrel-tag-worker", "#!/bin/sh\n", 0755);
  EXPECT_EQ(tagWorkerPathFor(root / "usr/bin/ostrel"),
            root / "usr/bin/../libexec/ostrel/ostrel-tag-worker");
  // A file of that name that cannot run is not the worker.
  root.write("odd/bin/ostrel-tag-worker", "", 0644);
  EXPECT_EQ(tagWorkerPathFor(root / "odd/bin/ostrel"), root / "odd/bin/../libexec/ostrel/ostrel-tag-worker");
}

}  // namespace
}  // namespace ostrel
