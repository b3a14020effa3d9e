#pragma once
// Runs an external program from an argument vector (never through a shell)
// and collects what it prints, with an optional time limit.
//
// The child gets /dev/null as standard input; its standard output (and, by
// default, its standard error too, interleaved in one buffer) comes back in
// ProcessResult::output. The child runs in a process group of its own, so
// on expiry of the time limit the whole group is killed with SIGKILL (a
// script that started `sleep` cannot keep us waiting on the pipe).
//
// Safe to call from any thread at the same time; blocks the caller until
// the program has ended or been killed. Never throws.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

struct ProcessOptions {
  // 0 = wait for as long as it takes.
  std::chrono::milliseconds timeLimit{0};
  // true: stderr goes into `output` with stdout; false: stderr is discarded.
  bool mergeStderr = true;
  // Output beyond this many bytes kills the program and fails the run.
  size_t maxOutput = size_t(64) << 20;
  // true: argv[0] without a "/" is looked up on PATH (execvp rules).
  bool searchPath = true;
};

struct ProcessResult {
  bool started = false;    // the program could be executed at all
  bool exited = false;     // ended by itself (not by a signal)
  int exitStatus = -1;     // exit status when `exited`
  bool timedOut = false;   // killed because the time limit passed
  std::string output;      // what the program printed (see mergeStderr)
  std::string error;       // empty exactly when it started and exited with 0

  bool ok() const { return error.empty(); }
};

// argv[0] is the program; the rest are passed unchanged as single arguments.
ProcessResult runProcess(const std::vector<std::string>& argv,
                         const ProcessOptions& options = {});

}  // namespace ostrel
