#pragma once
// Start-up's single-instance stage around the platform's lock and socket.
//
//   int main(int argc, char** argv) {
//     InstanceClaim claim = handOffToFirstInstance(argc, argv);
//     if (claim.handedOff) return 0;  // another player has the files
//     ... build the host, then the application with std::move(claim.lock),
//     which makes a SingleInstance after the bindings: listener + own paths
//   }

#include <memory>
#include <string>
#include <vector>

#include "platform/instance.h"

namespace ostrel {

struct AppContext;
class PathHandOff;

// The paths of a command line: each argument after the program name is one
// path, made absolute (the running player has another current folder).
// Nothing when the first argument is empty; an argument holding a line
// feed cannot travel in a hand-off and is left out.
std::vector<std::string> commandLinePaths(int argc, char** argv);

struct InstanceClaim {
  // Another player holds the instance lock: this start's paths (or a show
  // request) have been handed to it, and the process should end with 0.
  bool handedOff = false;
  // The first instance's lock, to keep until the player ends; null when
  // handed off or when no lock can be had at all.
  std::unique_ptr<InstanceLock> lock;
};
InstanceClaim handOffToFirstInstance(int argc, char** argv);

// In the first instance, once the bindings exist: serves the hand-off
// socket while it lives (when it holds the lock), keeps this start's own
// paths for the page (delivered by uiReady or after 15 s) and hooks
// uiReady. Destroy it only after the task pool has stopped: its timers and
// tasks refer to it. The lock goes last.
class SingleInstance {
 public:
  SingleInstance(AppContext& app, std::unique_ptr<InstanceLock> lock, int argc, char** argv);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  std::unique_ptr<InstanceLock> lock_;
  std::unique_ptr<PathHandOff> handOff_;
  std::unique_ptr<HandOffListener> listener_;
};

}  // namespace ostrel
