#pragma once
#include <string>
#include <string_view>

namespace ostrel {

// Replaces `path` with `bytes` atomically: a temporary file in the same
// folder is written, flushed and renamed over the target, so a reader or a
// crash never sees a half-written file. Creates the parent folders (0755);
// a new file gets 0644. Returns an empty text on success, else the error.
std::string writeFileAtomic(const std::string& path, std::string_view bytes);

// Reads a whole file. Returns false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out);

// Keeps an unreadable stored file beside itself as "<path>.bad-<stamp>" so
// that the next save does not destroy the user's data. Returns the new name
// or empty text when nothing was moved.
std::string setAsideBadFile(const std::string& path);

}  // namespace ostrel
