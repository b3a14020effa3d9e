#include "backend/util/regular_file.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ostrel {

std::string regularFileProblem(const std::string& path) {
  struct stat st{};
  if (path.empty()) return "no path";
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "file not found: " + path;
    return std::string(std::strerror(errno)) + ": " + path;
  }
  if (S_ISDIR(st.st_mode)) return "a folder, not a file: " + path;
  if (!S_ISREG(st.st_mode)) return "not a regular file: " + path;
  return {};
}

int openRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = ENODEV;
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace ostrel
