#include "app/server/media_header_deadline.h"

#include <sys/socket.h>

namespace ostrel {

HeaderDeadline::HeaderDeadline(std::chrono::seconds first, std::chrono::seconds between)
    : first_(first), between_(between), thread_([this] { run(); }) {}

HeaderDeadline::~HeaderDeadline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HeaderDeadline::opened(const void* key, int socketFd) {
  std::lock_guard lock(mutex_);
  entries_[key] = Entry{socketFd, Clock::now() + first_, false};
}

void HeaderDeadline::setDue(const void* key, Clock::time_point due) {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(key); it != entries_.end()) it->second.due = due;
}

void HeaderDeadline::headerIn(const void* key) { setDue(key, Clock::time_point::max()); }

void HeaderDeadline::answered(const void* key) { setDue(key, Clock::now() + between_); }

void HeaderDeadline::closed(const void* key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

void HeaderDeadline::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(500));
    const Clock::time_point now = Clock::now();
    for (auto& [key, entry] : entries_) {
      if (entry.cut || entry.due > now) continue;
      shutdown(entry.socketFd, SHUT_RDWR);
      entry.cut = true;
    }
  }
}

}  // namespace ostrel
