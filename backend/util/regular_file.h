#pragma once
// Media are regular files. A FIFO, a device or a socket named like a song
// blocks whoever opens it (a FIFO until a writer comes, /dev/zero for ever),
// so every way a path comes in is checked with this before anything opens
// it.

#include <string>

namespace ostrel {

// Empty when `path` is a regular file once links are followed; else why it
// is not, as a sentence for the user ("not a regular file: /x/a.mp3").
std::string regularFileProblem(const std::string& path);

inline bool isRegularFile(const std::string& path) { return regularFileProblem(path).empty(); }

// Opens `path` for reading only when it is a regular file, without ever
// blocking on it: it is opened non-blocking and checked again through the
// open descriptor (the name may have been replaced meanwhile), then made
// blocking. -1 with errno set otherwise (ENODEV for a file that is not
// regular).
int openRegularFile(const std::string& path);

}  // namespace ostrel
