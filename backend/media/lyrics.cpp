#include "backend/media/lyrics.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "backend/text/text_fold.h"

namespace ostrel {
namespace {

struct Candidate {
  const char* ext;
  const char* format;
};
constexpr std::array<Candidate, 4> kCandidates{{
    {".lrc", "lrc"}, {".vtt", "vtt"}, {".srt", "srt"}, {".txt", "txt"}}};

// Reads a regular file of 1..kMaxLyricsBytes bytes. O_NONBLOCK keeps a FIFO
// that happens to carry the right name from blocking the open.
bool readSmallFile(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            size_t(st.st_size) <= kMaxLyricsBytes;
  if (ok) {
    out.assign(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    out.resize(got);  // a file that shrank while we read keeps what was there
    ok = !out.empty();
  }
  close(fd);
  return ok;
}

// Folder and last element of `path`; "." for a bare name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return {".", path};
  std::string element = path.substr(cut + 1);
  if (cut == 0) return {"/", std::move(element)};
  return {path.substr(0, cut), std::move(element)};
}

std::string joinName(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Sorted names of the folder's non-folder entries; false when it cannot be listed.
bool listFiles(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      isDir = stat(joinName(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!isDir) names.push_back(std::move(name));
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

// Folder and file-name stem of a media path.
std::pair<std::string, std::string> folderAndStem(const std::string& mediaPath) {
  auto [folder, element] = splitPath(mediaPath);
  std::string stem = element;
  if (size_t dot = element.rfind('.'); dot != std::string::npos) stem = element.substr(0, dot);
  return {folder, stem};
}

}  // namespace

std::pair<std::string, std::string> FindLyricsFile(const std::string& mediaPath) {
  auto [folder, stem] = folderAndStem(mediaPath);

  std::string content;
  std::vector<std::string> names;
  if (!listFiles(folder, names)) {
    for (const auto& c : kCandidates)
      if (readSmallFile(joinName(folder, stem + c.ext), content)) return {content, c.format};
    return {};
  }

  const std::string stemLower = lowerText(stem);
  std::vector<std::string> lowered;
  lowered.reserve(names.size());
  for (const auto& n : names) lowered.push_back(lowerText(n));
  for (const auto& c : kCandidates) {
    const std::string want = stemLower + c.ext;
    for (size_t i = 0; i < names.size(); ++i) {
      if (lowered[i] != want) continue;
      if (readSmallFile(joinName(folder, names[i]), content)) return {content, c.format};
    }
  }
  return {};
}

std::string LyricsFilePathFor(const std::string& mediaPath) {
  auto [folder, stem] = folderAndStem(mediaPath);
  std::vector<std::string> names;
  const std::string want = lowerText(stem) + ".lrc";
  if (listFiles(folder, names))
    for (const auto& n : names)
      if (lowerText(n) == want) return joinName(folder, n);
  return joinName(folder, stem + ".lrc");
}

}  // namespace ostrel
