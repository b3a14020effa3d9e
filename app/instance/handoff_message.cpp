#include "app/instance/handoff_message.h"

namespace ostrel {
namespace {

constexpr std::string_view kTrimmed{" \r\n\0", 4};

std::string_view trimPiece(std::string_view piece) {
  const size_t first = piece.find_first_not_of(kTrimmed);
  if (first == std::string_view::npos) return {};
  return piece.substr(first, piece.find_last_not_of(kTrimmed) - first + 1);
}

bool isShowRequest(std::string_view piece) {
  if (piece.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if ((piece[i] & ~0x20) != "SHOW"[i]) return false;
  return true;
}

}  // namespace

std::string handOffMessage(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::string("\0SHOW\0", 6);
  std::string message;
  for (const std::string& path : paths) message += path + "\n";
  return message;
}

HandOffRequest parseHandOffMessage(std::string_view bytes) {
  HandOffRequest request;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view piece = trimPiece(bytes.substr(start, end - start));
    if (isShowRequest(piece))
      request.show = true;
    else if (!piece.empty())
      request.paths.emplace_back(piece);
    start = end + 1;
  }
  return request;
}

}  // namespace ostrel
