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
#include <sys/types.h>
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

// How startChild starts a program.
struct ChildSetup {
  std::vector<std::string> argv;  // argv[0] is the program
  bool searchPath = true;         // as ProcessOptions::searchPath
  // Descriptors for the child's standard input, output and error; -1 is
  // /dev/null.
  int stdinFd = -1;
  int stdoutFd = -1;
  int stderrFd = -1;
  bool ownGroup = false;  // in a process group of its own
};

// Starts a program with an empty signal mask and default dispositions. The
// child is killed when the thread that started it ends (PR_SET_PDEATHSIG),
// which covers the host being killed: the starting thread must outlive the
// child (wait for it, or own it). The child's pid, or -1 with `error` set
// when it could not be started (no such program, not executable).
pid_t startChild(const ChildSetup& setup, std::string& error);

// argv[0] is the program; the rest are passed unchanged as single arguments.
ProcessResult runProcess(const std::vector<std::string>& argv,
                         const ProcessOptions& options = {});

}  // namespace ostrel
