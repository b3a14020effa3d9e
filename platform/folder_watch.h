#pragma once
// Watches folder trees (every folder below the roots too) and reports what
// happens to the files in them. Events come on the watcher's own thread,
// one at a time; handlers should hand slow work on.
//
// A move inside the watched trees comes as one Moved event; a move out of
// them as Removed, a move into them as Written (for a folder: for every file
// in it). A file that is being written sends Written more than once.

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

struct FolderChange {
  enum class Kind { Written, Removed, Moved };
  Kind kind = Kind::Written;
  std::string path;     // the file or folder (for Moved: where it went)
  std::string oldPath;  // Moved only: where it was
  bool isFolder = false;
};

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // Starts watching `root` and everything below it; false when it cannot.
  virtual bool watch(const std::string& root) = 0;
  virtual void unwatch(const std::string& root) = 0;
};

std::unique_ptr<FolderWatch> makeFolderWatch(std::function<void(const FolderChange&)> onChange);

}  // namespace ostrel
