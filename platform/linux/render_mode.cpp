#include "platform/linux/render_mode.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ostrel::gtkhost {

bool gpuAvailable(const std::string& driDir, const char* alwaysSoftware) {
  if (alwaysSoftware && *alwaysSoftware && std::strcmp(alwaysSoftware, "0") != 0) return false;
  DIR* dir = ::opendir(driDir.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
    const std::string node = driDir + "/" + entry->d_name;
    if (::access(node.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool gpuAvailable() {
  return gpuAvailable("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE"));
}

}  // namespace ostrel::gtkhost
