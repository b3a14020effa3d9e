// The text of the player's desktop entry.

#include <algorithm>

#include "platform/registration.h"

namespace ostrel {
namespace {

// Extensions the player offers itself for, in order, with the media types
// under which shared-mime-info knows them (canonical name first, then the
// aliases some desktops still hand out).
struct Offer {
  const char* extension;
  std::vector<const char*> types;
};

const std::vector<Offer>& offers() {
  static const std::vector<Offer> table = {
      {".mp3", {"audio/mpeg"}},
      {".wav", {"audio/x-wav", "audio/vnd.wave", "audio/wav"}},
      {".flac", {"audio/flac", "audio/x-flac"}},
      {".m4a", {"audio/mp4", "audio/x-m4a"}},
      {".ogg", {"audio/ogg", "audio/x-vorbis+ogg", "audio/x-flac+ogg", "video/ogg"}},
      {".opus", {"audio/x-opus+ogg"}},
      {".aac", {"audio/aac"}},
      {".wma", {"audio/x-ms-wma"}},
      {".mp4", {"video/mp4"}},
      {".mkv", {"video/x-matroska"}},
      {".webm", {"video/webm"}},
      {".avi", {"video/x-msvideo"}},
      {".mov", {"video/quicktime"}},
      {".m4v", {"video/x-m4v"}},
      {".wmv", {"video/x-ms-wmv"}},
      {".flv", {"video/x-flv"}},
      {".mpg", {"video/mpeg"}},
      {".mpeg", {"video/mpeg"}},
      {".3gp", {"video/3gpp"}},
      {".ts", {"video/mp2t"}},
  };
  return table;
}

// Escapes of a desktop-entry string value.
void appendStringEscaped(std::string& out, char c) {
  switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    default: out += c;
  }
}

}  // namespace

std::vector<std::string> offeredMimeTypes() {
  std::vector<std::string> types;
  for (const Offer& offer : offers())
    for (const char* type : offer.types)
      if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  return types;
}

std::string desktopExecQuote(std::string_view arg) {
  // An argument is quoted only when it holds a reserved character, as the
  // desktop entry format's own examples write it: launchers that split the
  // line naively (generic xdg-open) keep the quotes as part of the path.
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool needsQuotes = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
  // First the Exec line's own quoting...
  std::string quoted = needsQuotes ? "\"" : "";
  for (char c : arg) {
    if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  if (needsQuotes) quoted += '"';
  // ...then the escapes every string value of the file gets.
  std::string out;
  for (char c : quoted) appendStringEscaped(out, c);
  return out;
}

std::string desktopEntryText(const std::string& exePath) {
  std::string types;
  for (const std::string& type : offeredMimeTypes()) types += type + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Ostrel Media Player\n"
         "GenericName=Media Player\n"
         "Comment=Plays music and video\n"
         "Exec=" + desktopExecQuote(exePath) + " %F\n"
         "Icon=" + std::string(kIconName) + "\n"
         "Terminal=false\n"
         "Categories=AudioVideo;Audio;Video;Player;\n"
         "MimeType=" + types + "\n";
}

}  // namespace ostrel
