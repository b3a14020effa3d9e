// FolderWatch on inotify: one watch per folder, a reader thread that blocks
// in poll() on the inotify descriptor and a wake-up pipe for shutdown.
#include "platform/folder_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace ostrel {
namespace {

constexpr uint32_t kMask = IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM |
                           IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

bool isDir(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool skipped(const std::string& name) {
  return name.empty() || name[0] == '.' || name == "node_modules" || name == "__pycache__";
}

class InotifyWatch : public FolderWatch {
 public:
  explicit InotifyWatch(std::function<void(const FolderChange&)> onChange)
      : onChange_(std::move(onChange)) {
    fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd_ >= 0 && pipe2(wake_, O_CLOEXEC) == 0) thread_ = std::thread([this] { readLoop(); });
  }

  ~InotifyWatch() override {
    if (thread_.joinable()) {
      char c = 0;
      (void)!::write(wake_[1], &c, 1);
      thread_.join();
      ::close(wake_[0]);
      ::close(wake_[1]);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  bool watch(const std::string& root) override {
    if (fd_ < 0 || !isDir(root)) return false;
    std::lock_guard lk(mu_);
    roots_[root] = true;
    addTree(root, false);
    return true;
  }

  void unwatch(const std::string& root) override {
    std::lock_guard lk(mu_);
    roots_.erase(root);
    dropFoldersUnder(root);
  }

 private:
  // Caller holds mu_. `announce`: report the files found (a folder moved in).
  void addTree(const std::string& folder, bool announce) {
    int wd = inotify_add_watch(fd_, folder.c_str(), kMask);
    if (wd < 0) return;
    folders_[wd] = folder;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string path = folder + "/" + name;
      if (isDir(path)) {
        if (!skipped(name)) addTree(path, announce);
      } else if (announce) {
        pendingOut_.push_back({FolderChange::Kind::Written, path, {}, false});
      }
    }
    ::closedir(d);
  }

  void emit(FolderChange c) { onChange_(c); }

  void readLoop() {
    alignas(inotify_event) char buf[64 * 1024];
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      // A move's first half waits a moment for its second half.
      int timeout = movedFrom_ ? 50 : -1;
      int r = ::poll(p, 2, timeout);
      if (r < 0 && errno == EINTR) continue;
      if (p[1].revents) return;
      if (r == 0) {
        flushMovedFrom();
        continue;
      }
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) continue;
      for (char* at = buf; at < buf + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(at);
        handle(*ev);
        at += sizeof(inotify_event) + ev->len;
      }
      deliverPending();
    }
  }

  struct MovedFrom {
    uint32_t cookie;
    std::string path;
    bool isFolder;
  };

  void flushMovedFrom() {
    if (!movedFrom_) return;
    FolderChange c{FolderChange::Kind::Removed, movedFrom_->path, {}, movedFrom_->isFolder};
    if (c.isFolder) forgetFolder(c.path);
    movedFrom_.reset();
    emit(c);
  }

  void forgetFolder(const std::string& folder) {
    std::lock_guard lk(mu_);
    dropFoldersUnder(folder);
  }

  // Caller holds mu_: stops watching `folder` and every folder below it.
  void dropFoldersUnder(const std::string& folder) {
    std::string prefix = folder + "/";
    for (auto it = folders_.begin(); it != folders_.end();) {
      if (it->second == folder || it->second.rfind(prefix, 0) == 0) {
        inotify_rm_watch(fd_, it->first);
        it = folders_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void renameFolder(const std::string& from, const std::string& to) {
    std::lock_guard lk(mu_);
    std::string prefix = from + "/";
    for (auto& [wd, path] : folders_)
      if (path == from || path.rfind(prefix, 0) == 0) path = to + path.substr(from.size());
  }

  void deliverPending() {
    std::vector<FolderChange> out;
    {
      std::lock_guard lk(mu_);
      out.swap(pendingOut_);
    }
    for (const auto& c : out) emit(c);
  }

  void handle(const inotify_event& ev) {
    std::string folder;
    {
      std::lock_guard lk(mu_);
      auto it = folders_.find(ev.wd);
      if (it == folders_.end()) return;
      if (ev.mask & IN_IGNORED) {
        folders_.erase(it);
        return;
      }
      folder = it->second;
    }
    if (ev.len == 0) return;  // about the folder itself
    std::string name = ev.name;
    std::string path = folder + "/" + name;
    bool dir = ev.mask & IN_ISDIR;
    if (ev.mask & IN_MOVED_TO && movedFrom_ && movedFrom_->cookie == ev.cookie) {
      FolderChange c{FolderChange::Kind::Moved, path, movedFrom_->path, dir};
      movedFrom_.reset();
      if (dir) renameFolder(c.oldPath, path);
      emit(c);
      return;
    }
    flushMovedFrom();
    if (ev.mask & IN_MOVED_FROM) {
      movedFrom_ = MovedFrom{ev.cookie, path, dir};
    } else if (ev.mask & (IN_DELETE)) {
      if (dir) forgetFolder(path);
      emit({FolderChange::Kind::Removed, path, {}, dir});
    } else if (dir && (ev.mask & (IN_CREATE | IN_MOVED_TO))) {
      if (skipped(name)) return;
      std::lock_guard lk(mu_);
      addTree(path, true);
    } else if (!dir && (ev.mask & (IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO))) {
      emit({FolderChange::Kind::Written, path, {}, false});
    }
  }

  std::function<void(const FolderChange&)> onChange_;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mu_;  // guards folders_, roots_, pendingOut_
  std::unordered_map<int, std::string> folders_;
  std::map<std::string, bool> roots_;
  std::vector<FolderChange> pendingOut_;
  std::optional<MovedFrom> movedFrom_;  // reader thread only
};

}  // namespace

std::unique_ptr<FolderWatch> makeFolderWatch(std::function<void(const FolderChange&)> onChange) {
  return std::make_unique<InotifyWatch>(std::move(onChange));
}

}  // namespace ostrel
