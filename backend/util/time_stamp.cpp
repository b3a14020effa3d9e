#include "backend/util/time_stamp.h"

#include <cstdio>
#include <cstdlib>

namespace ostrel {

std::string formatStamp(std::time_t t) {
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  if (n == 0) return {};
  std::string out(buf, n);
  long offset = local.tm_gmtoff;  // seconds east of UTC
  if (offset == 0) {
    out += 'Z';
    return out;
  }
  char sign = offset < 0 ? '-' : '+';
  long abs = offset < 0 ? -offset : offset;
  // RFC 3339 offsets have minute precision; historic zones with seconds are
  // rounded down like every other formatter does.
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, abs / 3600, (abs / 60) % 60);
  out += buf;
  return out;
}

std::string nowStamp() { return formatStamp(std::time(nullptr)); }

}  // namespace ostrel
