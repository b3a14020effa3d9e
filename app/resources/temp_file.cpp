#include "app/resources/temp_file.h"

#include "backend/util/percent_encode.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "backend/util/paths.h"

namespace ostrel {

std::string writeTempFile(std::string_view pattern, std::string_view bytes) {
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return {};
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : "/tmp";
  std::string path = joinPath(folder, std::string(pattern.substr(0, star)) + "XXXXXX" +
                                          std::string(pattern.substr(star + 1)));
  int fd = mkstemps(path.data(), int(pattern.size() - star - 1));
  if (fd < 0) return {};
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  return path;
}

std::string fileUrlFor(std::string_view absolutePath) { return fileUri(absolutePath); }

}  // namespace ostrel
