#include "backend/util/atomic_file.h"

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backend/util/paths.h"
#include "backend/util/time_stamp.h"

namespace ostrel {

namespace {

std::string errnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string parentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; failure here is not worth reporting since
// the data is already in place for every reader.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  if (path_.empty()) {
    error_ = "empty file path";
    return;
  }
  std::string folder = parentOf(path_);
  if (!makeFolders(folder)) {
    error_ = errnoText("cannot create folder", folder);
    return;
  }
  // Keep the mode of a file we replace; a new file gets 0644.
  mode_t mode = 0644;
  struct stat st{};
  if (::stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  temp_ = path_ + ".tmp-XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errnoText("cannot create", temp_);
    temp_.clear();
    return;
  }
  if (::fchmod(fd_, mode) != 0) error_ = errnoText("cannot set mode of", temp_);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (!error_.empty()) return false;
  if (!writeAll(fd_, bytes)) error_ = errnoText("cannot write", temp_);
  return error_.empty();
}

std::string AtomicFileWriter::commit() {
  if (error_.empty() && ::fsync(fd_) != 0) error_ = errnoText("cannot flush", temp_);
  if (fd_ >= 0 && ::close(fd_) != 0 && error_.empty()) error_ = errnoText("cannot close", temp_);
  fd_ = -1;
  if (error_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0) {
    error_ = errnoText("cannot replace", path_);
  }
  if (!error_.empty()) return error_;
  temp_.clear();  // renamed: nothing to remove
  syncFolder(parentOf(path_));
  return {};
}

std::string writeFileAtomic(const std::string& path, std::string_view bytes) {
  AtomicFileWriter file(path);
  file.write(bytes);
  return file.commit();
}

bool readWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Read straight into the result; a file that grows meanwhile is read on
  // in blocks until the end.
  size_t size = static_cast<size_t>(st.st_size > 0 ? st.st_size : 0);
  out.resize(size + 1);
  size_t have = 0;
  for (;;) {
    if (have == out.size()) out.resize(out.size() + 65536);
    ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  out.resize(have);
  ::close(fd);
  return true;
}

std::string setAsideBadFile(const std::string& path) {
  struct stat st{};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::string base = path + ".bad-" + nowStamp();
  // Two bad files within one second must not overwrite each other: link()
  // refuses an existing name, so try numbered names until one is free.
  for (int i = 0; i < 1000; ++i) {
    std::string target = i == 0 ? base : base + "-" + std::to_string(i);
    if (::link(path.c_str(), target.c_str()) == 0) {
      if (::unlink(path.c_str()) != 0) {
        ::unlink(target.c_str());
        return {};
      }
      return target;
    }
    if (errno == EEXIST) continue;
    // File systems without hard links: fall back to a checked rename.
    if (::lstat(target.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    return {};
  }
  return {};
}

int removeStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string prefix =
      (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // Exactly the writer's pattern: the prefix and six characters of mkstemp.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace ostrel
