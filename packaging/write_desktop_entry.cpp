// Writes the desktop entry an installed prefix carries, from the same text
// the player writes for itself in a build folder, so that the offered media
// types have one source.
//   write-desktop-entry <installed ostrel> <out file>

#include <cstdio>
#include <string>

#include "backend/util/atomic_file.h"
#include "platform/registration.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write-desktop-entry <installed ostrel> <out file>\n", stderr);
    return 2;
  }
  const std::string failure = ostrel::writeFileAtomic(argv[2], ostrel::desktopEntryText(argv[1]));
  if (failure.empty()) return 0;
  std::fprintf(stderr, "write-desktop-entry: %s: %s\n", argv[2], failure.c_str());
  return 1;
}
