// Folder scans: every media file below a folder that the library does not
// have yet becomes an entry named after its file, with no probing.
#include <sys/stat.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "backend/library/entry_color.h"
#include "backend/library/library.h"
#include "backend/library/scan_walk.h"
#include "backend/text/display_text.h"
#include "backend/util/time_stamp.h"

namespace ostrel {
namespace {

// Entries are appended in runs of this many per hold of the write lock, so
// readers and other writers get in between without a lock per file.
constexpr size_t kAppendRun = 512;

MediaFile scannedEntry(std::string path, int64_t size, const std::string& stamp) {
  MediaFile m;
  m.Title = cleanFilename(path);
  m.FilePath = std::move(path);
  m.Artist = "Unknown Artist";
  m.Album = "Unknown Album";
  m.FileSize = size;
  m.MediaType = isVideoExtension(mediaExtension(m.FilePath)) ? "video" : "audio";
  m.Color = colorForTitle(m.Title);
  m.DateAdded = stamp;
  m.DateModified = stamp;
  return m;
}

// Last element of the root as the caller wrote it ("/a/b/" -> "b").
std::string_view rootName(std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  size_t cut = root.rfind('/');
  return cut == std::string_view::npos ? root : root.substr(cut + 1);
}

// Builds the entries for `files` on two threads (names, titles and colours
// are the per-file work), keeping their order.
std::vector<MediaFile> scannedEntries(std::vector<WalkFile>& files) {
  std::vector<MediaFile> out(files.size());
  auto build = [&](size_t from, size_t to) {
    std::string stamp = nowStamp();
    for (size_t i = from; i < to; ++i) {
      if ((i - from) % 4096 == 4095) stamp = nowStamp();
      out[i] = scannedEntry(std::move(files[i].path), files[i].size, stamp);
    }
  };
  size_t half = files.size() / 2;
  std::thread helper;
  if (half >= 1024) {
    try {
      helper = std::thread(build, half, files.size());
    } catch (const std::system_error&) {
      half = files.size();  // no second thread to be had: do it all here
    }
  } else {
    half = files.size();
  }
  build(0, half);
  if (helper.joinable()) helper.join();
  return out;
}

// Appends the entries (in order) that are still not in the library; the
// duplicate test and the append share one hold of the write lock.
int64_t appendScanned(Library& lib, std::vector<MediaFile>& entries) {
  int64_t added = 0;
  for (size_t start = 0; start < entries.size(); start += kAppendRun) {
    size_t end = std::min(entries.size(), start + kAppendRun);
    std::unique_lock lk(lib.mu);
    if (start == 0) {
      lib.Media.reserve(lib.Media.size() + entries.size());
      lib.indexById.reserve(lib.Media.size() + entries.size());
      lib.indexByPath.reserve(lib.Media.size() + entries.size());
    }
    for (size_t i = start; i < end; ++i) {
      MediaFile& m = entries[i];
      if (lib.indexByPath.contains(m.FilePath)) continue;
      m.ID = lib.NextID++;
      lib.Media.push_back(std::move(m));
      lib.MediaNull = false;
      lib.indexAppended(lib.Media.size() - 1);
      ++added;
    }
  }
  return added;
}

}  // namespace

std::pair<int64_t, std::string> Library::ScanDirectoryFast(const std::string& root) {
  struct stat st;
  if (root.empty() || stat(root.c_str(), &st) != 0) return {0, {}};
  // A root folder named like a hidden or tool folder is not entered either;
  // "." and ".." are ways to name a folder, not hidden names.
  std::string_view name = rootName(root);
  if (S_ISDIR(st.st_mode) && name != "." && name != ".." && isSkippedFolderName(name))
    return {0, {}};

  std::vector<WalkFile> files;
  if (!S_ISDIR(st.st_mode)) {
    // The root is a file: it is its own only candidate, path as given;
    // only a regular file (links followed) is media.
    if (S_ISREG(st.st_mode) && isSupportedMedia(root)) files.push_back({root, int64_t(st.st_size)});
  } else {
    auto known = [this](const std::vector<std::string>& paths, std::vector<bool>& out) {
      std::shared_lock lk(mu);
      for (size_t i = 0; i < paths.size(); ++i) out[i] = indexByPath.contains(paths[i]);
    };
    files = walkMediaTree(cleanScanPath(root), known, 2);
  }

  std::vector<MediaFile> entries = scannedEntries(files);
  int64_t added = appendScanned(*this, entries);
  if (added > 0) changed();
  return {added, {}};
}

}  // namespace ostrel
