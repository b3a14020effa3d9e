#pragma once
// One ostrel-tag-worker process, seen from the host: send a path, wait for
// its answer line with a time limit. A worker that dies or overruns is
// killed and started again on the next ask().
//
// Not thread-safe: one thread owns one TagWorker.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace ostrel {

struct TagAnswer {
  enum class Kind { Line, Died, TimedOut, NoWorker };
  Kind kind = Kind::NoWorker;
  std::string line;  // the answer line (without its newline) when Kind::Line
};

class TagWorker {
 public:
  explicit TagWorker(std::string program) : program_(std::move(program)) {}
  ~TagWorker() { stop(); }
  TagWorker(const TagWorker&) = delete;
  TagWorker& operator=(const TagWorker&) = delete;

  TagAnswer ask(const std::string& path, std::chrono::milliseconds timeLimit);
  // Closes the worker's input and waits for it to end (killed if it lingers).
  void stop();
  pid_t pid() const { return pid_; }

 private:
  bool start();
  void kill();
  bool readLine(std::chrono::steady_clock::time_point deadline, std::string& line);

  std::string program_;
  pid_t pid_ = -1;
  int toWorker_ = -1;
  int fromWorker_ = -1;
  std::string pending_;  // bytes read past the last line
};

}  // namespace ostrel
