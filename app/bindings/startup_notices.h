#pragma once
// What start-up has to tell the user: a stored file that was damaged and
// what became of it. Each line goes to standard error when it is added and
// to the page when it asks (getStartupNotices), so a damaged library is
// never set aside in silence. Safe to use from any thread.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "backend/library/library.h"

namespace ostrel {

class StartupNotices {
 public:
  void add(std::string line);
  // The library has loaded: no line comes after this one.
  void finish();
  // Every line, once finish() has been called (waits for it).
  std::vector<std::string> all() const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable finished_;
  std::vector<std::string> lines_;  // guarded by mu_
  bool done_ = false;               // guarded by mu_
};

// "Your library file was damaged. 5 of its entries were recovered; the
// damaged file was kept as library.json.bad-…".
std::string libraryDamageNotice(const Library::Damage& damage);
// The same for settings.json; `keptAs` is where it went (empty: nowhere).
std::string settingsDamageNotice(const std::string& keptAs);

}  // namespace ostrel
