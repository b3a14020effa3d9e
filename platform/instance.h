#pragma once
// One running player per user session: an instance lock, and a local
// socket through which a later start hands its files to the running one.
//
// Both live in a folder only this user can enter: $XDG_RUNTIME_DIR, else
// "ostrel-<uid>" in the temporary folder, made 0700 and checked to be a real
// folder of ours (never a symlink or somebody else's). The socket carries
// one message per connection; the listener serves one peer at a time and
// only peers of its own user id, and a sender only writes to a listener of
// its own user id.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr size_t kHandOffMaxBytes = 65536;

struct InstancePlace {
  std::string folder;      // empty when no safe folder could be found or made
  std::string lockPath;    // <folder>/OstrelMediaPlayerSingleton.lock
  std::string socketPath;  // <folder>/OstrelMediaPlayerIPC.sock
  bool usable() const { return !folder.empty(); }
};

// The place for this user, making the fallback folder when needed.
InstancePlace instancePlace();

enum class LockState { Acquired, HeldByAnother, Unavailable };

// An exclusive flock on the lock file, held while the object lives (the
// player keeps it until it exits; the system drops it with the process).
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& lockPath);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  LockState state() const { return state_; }

 private:
  int fd_ = -1;
  LockState state_ = LockState::Unavailable;
};

struct HandOffRetry {
  int attempts = 100;
  std::chrono::milliseconds interval{50};
};

// Connects to the listener and writes `message` whole, retrying while no
// listener answers. False when every attempt failed or the listener belongs
// to another user id than `ownerUid`.
bool sendHandOff(const std::string& socketPath, std::string_view message, HandOffRetry retry = {},
                 uid_t ownerUid = getuid());

// Serves the socket on a thread of its own until destroyed: a socket left by
// a crashed instance is replaced (the name is removed, never followed), a
// failed bind is retried every 250 ms, each peer's message is read whole
// (at most kHandOffMaxBytes; a longer one is dropped whole) and handed to
// `onMessage` on the listener's thread. Peers of another user id than
// `allowedUid` are closed unread.
class HandOffListener {
 public:
  using Handler = std::function<void(std::string message)>;
  HandOffListener(std::string socketPath, Handler onMessage, uid_t allowedUid = getuid());
  ~HandOffListener();  // stops serving and removes the socket
  HandOffListener(const HandOffListener&) = delete;
  HandOffListener& operator=(const HandOffListener&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
