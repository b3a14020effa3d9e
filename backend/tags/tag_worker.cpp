#include "backend/tags/tag_worker.h"

#include "backend/util/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace ostrel {
namespace {

using Clock = std::chrono::steady_clock;

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// A worker that died leaves a pipe without reader: the write must fail
// with EPIPE instead of raising SIGPIPE in the player.
bool writeWithoutSigpipe(int fd, const std::string& bytes) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  if (!ok && errno == EPIPE) {
    timespec zero{};
    while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

}  // namespace

bool TagWorker::start() {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]), ::close(in[1]);
    return false;
  }
  ChildSetup setup;
  setup.argv = {program_};
  setup.searchPath = false;
  setup.stdinFd = in[0];
  setup.stdoutFd = out[1];
  std::string error;
  // The worker is owned by the thread that asks it, so it ends with that
  // thread, and with the host if the host is killed.
  pid_ = startChild(setup, error);
  const int rc = pid_ < 0 ? -1 : 0;
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(in[1]), ::close(out[0]);
    return false;
  }
  toWorker_ = in[1];
  fromWorker_ = out[0];
  pending_.clear();
  // The time limit is for files: a start slowed by a busy machine gets
  // longer, and shows through the worker's first line.
  std::string hello;
  if (readLine(Clock::now() + std::chrono::seconds(30), hello) && hello == R"({"ready":true})") return true;
  kill();
  return false;
}

void TagWorker::kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (toWorker_ >= 0) ::close(toWorker_);
  if (fromWorker_ >= 0) ::close(fromWorker_);
  pid_ = toWorker_ = fromWorker_ = -1;
  pending_.clear();
}

void TagWorker::stop() {
  if (pid_ <= 0) return;
  ::close(toWorker_);
  toWorker_ = -1;
  // A worker in the middle of a file gets a moment to see its input end.
  for (int i = 0; i < 50; ++i) {
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      pid_ = -1;
      break;
    }
    usleep(10000);
  }
  kill();
}

bool TagWorker::readLine(Clock::time_point deadline, std::string& line) {
  for (;;) {
    if (size_t nl = pending_.find('\n'); nl != std::string::npos) {
      line.assign(pending_, 0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fromWorker_, POLLIN, 0};
    int r = ::poll(&p, 1, int(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[16384];
    ssize_t n = ::read(fromWorker_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the worker is gone
    pending_.append(buf, size_t(n));
  }
}

TagAnswer TagWorker::ask(const std::string& path, std::chrono::milliseconds timeLimit) {
  TagAnswer answer;
  if (pid_ <= 0 && !start()) return answer;  // NoWorker
  auto deadline = Clock::now() + timeLimit;
  std::string request = path;
  request.push_back('\0');
  if (writeWithoutSigpipe(toWorker_, request) && readLine(deadline, answer.line)) {
    answer.kind = TagAnswer::Kind::Line;
    return answer;
  }
  answer.kind = Clock::now() >= deadline ? TagAnswer::Kind::TimedOut : TagAnswer::Kind::Died;
  kill();  // the next ask() starts a fresh worker
  return answer;
}

}  // namespace ostrel
