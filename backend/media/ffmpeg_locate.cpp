// findFFmpeg: beside the program, on PATH, then a few fixed folders.
#include "backend/media/ffmpeg_locate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace ostrel {
namespace {

std::mutex searchMu;
bool searchOverridden = false;
FFmpegSearch* overrideSearch() {
  static auto* s = new FFmpegSearch;  // never destroyed: used from any thread
  return s;
}

// Without Windows' ".exe" a folder called "ffmpeg" (say the bundle's own
// folder beside the program) would match the bare name, so folders don't count.
bool existsAnything(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isExecutableFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string programFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, size_t(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace

FFmpegSearch defaultFFmpegSearch() {
  const char* path = std::getenv("PATH");
  return {programFolder(), path ? path : "",
          {"/usr/local/bin/ffmpeg", "/usr/bin/ffmpeg", "/opt/ffmpeg/bin/ffmpeg"}};
}

void setFFmpegSearch(const FFmpegSearch& search) {
  std::lock_guard lock(searchMu);
  *overrideSearch() = search;
  searchOverridden = true;
}

void resetFFmpegSearch() {
  std::lock_guard lock(searchMu);
  searchOverridden = false;
}

std::string findOnPath(const std::string& name, const std::string& pathVariable) {
  size_t start = 0;
  while (start < pathVariable.size()) {
    size_t end = pathVariable.find(':', start);
    if (end == std::string::npos) end = pathVariable.size();
    // Empty and relative entries would make the program found depend on
    // the working folder (a media folder, say); only absolute ones count.
    if (end > start && pathVariable[start] == '/') {
      std::string candidate = pathVariable.substr(start, end - start) + "/" + name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  return findOnPath(name, path ? path : "");
}

std::string findFFmpeg(std::string& found) {
  FFmpegSearch s;
  bool overridden;
  {
    std::lock_guard lock(searchMu);
    overridden = searchOverridden;
    if (overridden) s = *overrideSearch();
  }
  if (!overridden) s = defaultFFmpegSearch();
  if (!s.programFolder.empty()) {
    for (const char* rel : {"/ffmpeg/bin/ffmpeg", "/ffmpeg"}) {
      std::string candidate = s.programFolder + rel;
      if (existsAnything(candidate)) {
        found = candidate;
        return {};
      }
    }
  }
  if (std::string hit = findOnPath("ffmpeg", s.pathVariable); !hit.empty()) {
    found = hit;
    return {};
  }
  for (const std::string& candidate : s.fixedCandidates) {
    if (existsAnything(candidate)) {
      found = candidate;
      return {};
    }
  }
  return "ffmpeg not found";
}

}  // namespace ostrel
