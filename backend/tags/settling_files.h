#pragma once
// Files that are still being written: each counts as complete once its
// size has stayed the same for a quiet period, so a file copied or
// downloaded in chunks is taken in once, when it is whole. Thread-safe.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ostrel {

class SettlingFiles {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SettlingFiles(std::chrono::milliseconds quiet = std::chrono::seconds(1)) : quiet_(quiet) {}

  // The file was written to: its quiet period starts again.
  void note(const std::string& path, Clock::time_point now = Clock::now());
  // The files complete at `now`, taken off the list; vanished ones are dropped.
  std::vector<std::string> settled(Clock::time_point now = Clock::now());
  bool empty();

 private:
  struct Watch {
    int64_t size = -1;
    Clock::time_point since;
  };
  std::chrono::milliseconds quiet_;
  std::mutex mu_;
  std::unordered_map<std::string, Watch> files_;
};

}  // namespace ostrel
