#include "app/bindings/startup_notices.h"

#include <cstdio>

namespace ostrel {

namespace {

std::string fileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the damaged file went, as the end of a notice.
std::string keptPart(const std::string& keptAs) {
  if (keptAs.empty()) return "the damaged file could not be moved aside and was left as it is";
  return "the damaged file was kept as " + fileName(keptAs);
}

}  // namespace

void StartupNotices::add(std::string line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::lock_guard lock(mu_);
  lines_.push_back(std::move(line));
}

void StartupNotices::finish() {
  {
    std::lock_guard lock(mu_);
    done_ = true;
  }
  finished_.notify_all();
}

std::vector<std::string> StartupNotices::all() const {
  std::unique_lock lock(mu_);
  finished_.wait(lock, [this] { return done_; });
  return lines_;
}

std::string libraryDamageNotice(const Library::Damage& damage) {
  return "Your library file was damaged. " + std::to_string(damage.recovered) +
         " of its entries were recovered; " + keptPart(damage.keptAs);
}

std::string settingsDamageNotice(const std::string& keptAs) {
  return "Your settings file was damaged, so some settings were reset; " + keptPart(keptAs);
}

}  // namespace ostrel
