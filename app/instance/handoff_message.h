#pragma once
// The bytes a later start sends to the running player, one message per
// connection:
//   - no files: the six bytes 00 'S' 'H' 'O' 'W' 00, a request to show the
//     window;
//   - files: each path followed by a line feed (one line per path, so a
//     start with several files hands over each of them).
// The receiver splits at line feeds, trims NUL, CR, LF and spaces from both
// ends of each piece, skips empty pieces, and reads "SHOW" (any case) as
// the show request; every other piece is one path.

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

std::string handOffMessage(const std::vector<std::string>& paths);

struct HandOffRequest {
  std::vector<std::string> paths;  // in message order
  bool show = false;
};

HandOffRequest parseHandOffMessage(std::string_view bytes);

}  // namespace ostrel
