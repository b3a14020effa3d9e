#include "backend/util/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrel {
namespace {

using Clock = std::chrono::steady_clock;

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

// The program file for argv[0]: as given when it holds a "/" or the path
// is not searched, else the first executable regular file of that name on
// PATH (the rule of execvp, worked out before the fork so that the child
// only calls what is safe between fork and exec).
std::string resolveProgram(const std::string& name, bool searchPath, int& error) {
  error = 0;
  if (!searchPath || name.find('/') != std::string::npos) return name;
  const char* pathVar = getenv("PATH");
  std::string_view dirs = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  error = ENOENT;
  for (size_t from = 0; from <= dirs.size();) {
    size_t to = dirs.find(':', from);
    if (to == std::string_view::npos) to = dirs.size();
    std::string dir(dirs.substr(from, to - from));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st{};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) {
        error = 0;
        return candidate;
      }
      error = EACCES;
    }
    from = to + 1;
  }
  return {};
}

// Puts `from` (or /dev/null when -1) on descriptor `to` in the child.
bool placeDescriptor(int from, int to, int nullFlags) {
  if (from < 0) {
    from = ::open("/dev/null", nullFlags);
    if (from < 0) return false;
    if (from == to) return true;
    bool ok = ::dup2(from, to) == to;
    ::close(from);
    return ok;
  }
  if (from == to) return ::fcntl(to, F_SETFD, 0) == 0;  // dup2 would keep close-on-exec
  return ::dup2(from, to) == to;
}

}  // namespace

pid_t startChild(const ChildSetup& setup, std::string& error) {
  if (setup.argv.empty() || setup.argv[0].empty()) {
    error = "no program given";
    return -1;
  }
  int resolveError = 0;
  const std::string program = resolveProgram(setup.argv[0], setup.searchPath, resolveError);
  if (resolveError != 0) {
    error = "cannot start " + setup.argv[0] + ": " + std::strerror(resolveError);
    return -1;
  }
  std::vector<char*> args;
  args.reserve(setup.argv.size() + 1);
  for (const auto& a : setup.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child tells why its exec failed through this pipe; a successful
  // exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return -1;
  }
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);  // no handler of ours may run in the child
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec from here on.
    if (setup.ownGroup) setpgid(0, 0);
    // Ends with the thread that started it (which waits for it), and so
    // with the host even when the host is killed: a child blocked on a
    // file must not outlive us.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int failure = 0;
    if (!placeDescriptor(setup.stdinFd, 0, O_RDONLY) || !placeDescriptor(setup.stdoutFd, 1, O_WRONLY) ||
        !placeDescriptor(setup.stderrFd, 2, O_WRONLY)) {
      failure = errno;
    } else {
      struct sigaction dfl{};
      dfl.sa_handler = SIG_DFL;
      for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(program.c_str(), args.data(), environ);
      failure = errno;
    }
    ssize_t ignored = ::write(report[1], &failure, sizeof failure);
    (void)ignored;
    _exit(127);
  }
  const int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    error = "cannot start " + setup.argv[0] + ": " + std::strerror(forkError);
    return -1;
  }
  int failure = 0;
  ssize_t got;
  do got = ::read(report[0], &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == sizeof failure) {
    reap(pid);
    error = "cannot start " + setup.argv[0] + ": " + std::strerror(failure);
    return -1;
  }
  return pid;
}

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
  ChildSetup setup;
  setup.argv = argv;
  setup.searchPath = options.searchPath;
  setup.stdoutFd = fds[1];
  setup.stderrFd = options.mergeStderr ? fds[1] : -1;
  setup.ownGroup = true;
  std::string startError;
  pid_t pid = startChild(setup, startError);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    res.error = startError;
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
