#include "backend/util/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrel {
namespace {

using Clock = std::chrono::steady_clock;

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

// Child starts with an empty signal mask and default dispositions, in its
// own process group; stdin from /dev/null, stdout (and stderr) into the pipe.
void prepare(SpawnSetup& s, int writeEnd, bool mergeStderr) {
  posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&s.actions, writeEnd, 1);
  if (mergeStderr)
    posix_spawn_file_actions_adddup2(&s.actions, writeEnd, 2);
  else
    posix_spawn_file_actions_addopen(&s.actions, 2, "/dev/null", O_WRONLY, 0);

  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &defaults);
  posix_spawnattr_setpgroup(&s.attr, 0);
  posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETPGROUP);
}

void killGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

// Reads until EOF, the deadline or the size cap. Returns "" or a reason.
std::string drain(int fd, pid_t pid, const ProcessOptions& o, std::string& out,
                  bool& timedOut) {
  const bool limited = o.timeLimit.count() > 0;
  const auto deadline = Clock::now() + o.timeLimit;
  char buf[65536];
  for (;;) {
    int waitMs = -1;
    if (limited) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        timedOut = true;
        killGroup(pid);
        return "time limit of " + std::to_string(o.timeLimit.count()) + " ms exceeded";
      }
      waitMs = int(std::min<long long>(left.count() + 1, 1 << 30));
    }
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, waitMs);
    if (r < 0) {
      if (errno == EINTR) continue;
      killGroup(pid);
      return std::string("poll: ") + std::strerror(errno);
    }
    if (r == 0) continue;  // deadline check at the top
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      killGroup(pid);
      return std::string("read: ") + std::strerror(errno);
    }
    if (n == 0) return {};
    if (out.size() + size_t(n) > o.maxOutput) {
      killGroup(pid);
      return "output larger than " + std::to_string(o.maxOutput) + " bytes";
    }
    out.append(buf, size_t(n));
  }
}

// Waits for the child; after a kill the group may still hold the pipe, but
// the child itself is gone after SIGKILL, so this returns promptly.
int reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  ProcessResult res;
  if (argv.empty() || argv[0].empty()) {
    res.error = "no program given";
    return res;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    res.error = std::string("pipe: ") + std::strerror(errno);
    return res;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  int rc;
  {
    SpawnSetup setup;
    prepare(setup, fds[1], options.mergeStderr);
    rc = options.searchPath
             ? posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ)
             : posix_spawn(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
  }
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    res.error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return res;
  }
  res.started = true;

  std::string readError = drain(fds[0], pid, options, res.output, res.timedOut);
  close(fds[0]);
  int status = reap(pid);

  if (status >= 0 && WIFEXITED(status)) {
    res.exited = true;
    res.exitStatus = WEXITSTATUS(status);
  }
  if (!readError.empty()) {
    res.error = argv[0] + ": " + readError;
  } else if (status < 0) {
    res.error = argv[0] + ": lost track of the process";
  } else if (WIFSIGNALED(status)) {
    res.error = argv[0] + ": killed by signal " + std::to_string(WTERMSIG(status));
  } else if (res.exitStatus != 0) {
    res.error = argv[0] + ": exit status " + std::to_string(res.exitStatus);
  }
  return res;
}

}  // namespace ostrel
