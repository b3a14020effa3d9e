// The hand-off socket: the sender of a later start and the running
// player's listener.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/instance.h"

namespace ostrel {
namespace {

bool unixAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peerIs(int fd, uid_t uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == uid;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

enum class Attempt { Sent, Retry, Refused };

Attempt sendOnce(const sockaddr_un& addr, std::string_view message, uid_t ownerUid) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Attempt::Retry;
  Attempt result = Attempt::Retry;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    // Paths go only to a player of our own user.
    if (!peerIs(fd, ownerUid)) result = Attempt::Refused;
    else if (writeAll(fd, message)) result = Attempt::Sent;
  }
  close(fd);
  return result;
}

}  // namespace

bool sendHandOff(const std::string& socketPath, std::string_view message, HandOffRetry retry,
                 uid_t ownerUid) {
  sockaddr_un addr;
  if (!unixAddress(socketPath, addr)) return false;
  for (int i = 0; i < retry.attempts; ++i) {
    if (i > 0) std::this_thread::sleep_for(retry.interval);
    switch (sendOnce(addr, message, ownerUid)) {
      case Attempt::Sent: return true;
      case Attempt::Refused: return false;
      case Attempt::Retry: break;
    }
  }
  return false;
}

struct HandOffListener::Impl {
  Impl(std::string p, Handler h, uid_t uid) : path(std::move(p)), onMessage(std::move(h)), allowedUid(uid) {}
  std::string path;
  Handler onMessage;
  uid_t allowedUid;
  int stopFd = eventfd(0, EFD_CLOEXEC);
  int listenFd = -1;
  std::thread thread;

  // Waits until `fd` is readable (with no fd, until the time-out passes);
  // false once the listener is being stopped.
  bool waitReadable(int fd, int timeoutMs) {
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, POLLIN, 0}};
    while (poll(fds, fd < 0 ? 1 : 2, timeoutMs) < 0 && errno == EINTR) {}
    return fds[0].revents == 0;
  }

  // Binds the socket, replacing whatever a crashed instance left under its
  // name: we hold the instance lock, so nothing else can be serving there.
  int bindSocket() {
    sockaddr_un addr;
    if (!unixAddress(path, addr)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 128) != 0) {
      close(fd);
      return -1;
    }
    chmod(path.c_str(), 0600);
    return fd;
  }

  // The whole message, or nothing when it is longer than the limit. A peer
  // that stops sending without closing gets a few seconds.
  std::string readMessage(int fd) {
    std::string message(kHandOffMaxBytes + 1, '\0');
    size_t used = 0;
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    while (used < message.size()) {
      ssize_t n = recv(fd, message.data() + used, message.size() - used, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      used += static_cast<size_t>(n);
    }
    if (used > kHandOffMaxBytes) return "";
    message.resize(used);
    return message;
  }

  void serve() {
    while ((listenFd = bindSocket()) < 0)
      if (!waitReadable(-1, 250)) return;
    while (waitReadable(listenFd, -1)) {
      int peer = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      std::string message = peerIs(peer, allowedUid) ? readMessage(peer) : "";
      close(peer);
      if (!message.empty()) onMessage(std::move(message));
    }
  }
};

HandOffListener::HandOffListener(std::string socketPath, Handler onMessage, uid_t allowedUid)
    : impl_(std::make_unique<Impl>(std::move(socketPath), std::move(onMessage), allowedUid)) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

HandOffListener::~HandOffListener() {
  uint64_t one = 1;
  (void)!write(impl_->stopFd, &one, sizeof one);
  impl_->thread.join();
  if (impl_->listenFd >= 0) {
    close(impl_->listenFd);
    unlink(impl_->path.c_str());
  }
  close(impl_->stopFd);
}

}  // namespace ostrel
