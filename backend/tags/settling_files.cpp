#include "backend/tags/settling_files.h"

#include "backend/tags/failed_files.h"

namespace ostrel {

void SettlingFiles::note(const std::string& path, Clock::time_point now) {
  int64_t size = stampOf(path).size;
  std::lock_guard lk(mu_);
  Watch& w = files_[path];
  w.size = size;
  w.since = now;
}

std::vector<std::string> SettlingFiles::settled(Clock::time_point now) {
  std::vector<std::string> done;
  std::lock_guard lk(mu_);
  for (auto it = files_.begin(); it != files_.end();) {
    int64_t size = stampOf(it->first).size;
    Watch& w = it->second;
    if (size < 0) {
      it = files_.erase(it);
      continue;
    }
    if (size != w.size) {
      w.size = size;
      w.since = now;
    } else if (now - w.since >= quiet_) {
      done.push_back(it->first);
      it = files_.erase(it);
      continue;
    }
    ++it;
  }
  return done;
}

bool SettlingFiles::empty() {
  std::lock_guard lk(mu_);
  return files_.empty();
}

}  // namespace ostrel
