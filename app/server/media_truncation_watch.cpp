#include "app/server/media_truncation_watch.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace ostrel {

TruncationWatch::TruncationWatch() : thread_([this] { run(); }) {}

TruncationWatch::~TruncationWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TruncationWatch::add(const void* key, int socketFd, int fileFd, std::int64_t end) {
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(key, Entry{socketFd, fileFd, end, false});
}

void TruncationWatch::remove(const void* key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

void TruncationWatch::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::seconds(1));
    if (!stopping_) checkAll();
  }
}

// Called with the lock held; fstat() on a local file is quick, and the
// socket stays open while its entry exists.
void TruncationWatch::checkAll() {
  for (auto& [key, entry] : entries_) {
    if (entry.cut) continue;
    struct stat st {};
    if (fstat(entry.fileFd, &st) == 0 && st.st_size < entry.end) {
      shutdown(entry.socketFd, SHUT_RDWR);
      entry.cut = true;
    }
  }
}

}  // namespace ostrel
