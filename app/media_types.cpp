#include "app/media_types.h"

#include <array>
#include <utility>

namespace ostrel {
namespace {

// Every extension the library accepts has a row.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kTypes{{
    {".mp4", "video/mp4"},        {".mkv", "video/x-matroska"},
    {".webm", "video/webm"},      {".avi", "video/x-msvideo"},
    {".mov", "video/quicktime"},  {".m4v", "video/mp4"},
    {".wmv", "video/x-ms-wmv"},   {".flv", "video/x-flv"},
    {".mpg", "video/mpeg"},       {".mpeg", "video/mpeg"},
    {".ts", "video/mp2t"},        {".3gp", "video/3gpp"},
    {".mp3", "audio/mpeg"},       {".wav", "audio/wav"},
    {".flac", "audio/flac"},      {".ogg", "audio/ogg"},
    {".m4a", "audio/mp4"},        {".aac", "audio/aac"},
    {".wma", "audio/x-ms-wma"},   {".opus", "audio/ogg"},
    {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},
    {".png", "image/png"},
}};

bool equalsAsciiLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view mediaExtension(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (c == '/' || c == '\\') return {};
    if (c == '.') return path.substr(i - 1);
  }
  return {};
}

std::string_view mediaTypeFor(std::string_view path) {
  std::string_view ext = mediaExtension(path);
  if (ext.empty()) return kOctetStream;
  for (const auto& [extension, type] : kTypes) {
    if (equalsAsciiLower(ext, extension)) return type;
  }
  return kOctetStream;
}

}  // namespace ostrel
