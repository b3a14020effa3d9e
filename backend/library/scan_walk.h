#pragma once
// The folder walk behind ScanDirectoryFast: lists a tree with two threads,
// reading each folder once and examining only files with a media extension.
// Plain code with no library lock of its own; the caller's `isKnown`
// callback decides which media paths need no examination at all.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

struct WalkFile {
  std::string path;  // folder path joined with the name by "/"
  int64_t size = 0;  // size of the file (of a link's target when it is a file)
};

// Called on a walking thread with the media paths of one folder; sets
// known[i] = true for each path that is already taken care of.
using KnownFilter = std::function<void(const std::vector<std::string>& paths,
                                       std::vector<bool>& known)>;

// Walks the folder `dir` (already normalised, see cleanScanPath), never
// following links, never entering folders named ".*", "node_modules" or
// "__pycache__", passing over anything that cannot be read. Returns the media
// files not marked known, in depth-first order with each folder's entries in
// ascending byte order of their names (files and folders interleaved).
std::vector<WalkFile> walkMediaTree(const std::string& dir, const KnownFilter& isKnown,
                                    int threads = 2);

// True for folder names a scan never enters.
bool isSkippedFolderName(std::string_view name);

// Lexical clean-up of a path: doubled "/" collapsed, "." elements dropped,
// ".." resolved against the element before it, no trailing "/".
std::string cleanScanPath(std::string_view path);

}  // namespace ostrel
