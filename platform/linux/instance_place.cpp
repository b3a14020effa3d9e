// Where the instance lock and the hand-off socket live, and the lock itself.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/instance.h"

namespace ostrel {
namespace {

bool isOwnFolder(const std::string& path, struct stat& st) {
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

// <tmp>/ostrel-<uid>, made 0700. An existing entry is used only when it is
// a real folder of ours; anything else (a symlink, a file, another user's
// folder) means there is no safe place.
std::string fallbackFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
  std::string folder = base + "/ostrel-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  struct stat st{};
  if (!isOwnFolder(folder, st)) return "";
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return "";
  return folder;
}

}  // namespace

InstancePlace instancePlace() {
  InstancePlace place;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st{};
  if (runtime && *runtime == '/' && isOwnFolder(runtime, st))
    place.folder = runtime;
  else
    place.folder = fallbackFolder();
  if (place.folder.empty()) return place;
  place.lockPath = place.folder + "/OstrelMediaPlayerSingleton.lock";
  place.socketPath = place.folder + "/OstrelMediaPlayerIPC.sock";
  return place;
}

InstanceLock::InstanceLock(const std::string& lockPath) {
  if (lockPath.empty()) return;
  fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = LockState::Acquired;
    return;
  }
  state_ = errno == EWOULDBLOCK ? LockState::HeldByAnother : LockState::Unavailable;
  close(fd_);
  fd_ = -1;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace ostrel
