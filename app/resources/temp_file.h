#pragma once
// Files in the system's temporary folder for the page and the icon.

#include <string>
#include <string_view>

namespace ostrel {

// Creates a new file in the temporary folder ($TMPDIR, else /tmp) named by
// `pattern` with its one "*" replaced by a unique random text, writes
// `bytes` and closes it. Empty text when the file could not be created; a
// failed write still answers the path (the caller deletes it at exit).
std::string writeTempFile(std::string_view pattern, std::string_view bytes);

// "file://" + the path with every byte outside the unreserved set and "/"
// percent-encoded.
std::string fileUrlFor(std::string_view absolutePath);

}  // namespace ostrel
