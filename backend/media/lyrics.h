#pragma once
// Lookup of a lyrics or subtitle file lying beside a media file.

#include <cstddef>
#include <string>
#include <utility>

namespace ostrel {

// Files larger than this are passed over as if absent: lyrics are small, and
// a huge file named like one must not stall the page.
inline constexpr size_t kMaxLyricsBytes = size_t(4) << 20;

// Looks beside `mediaPath` for <stem>.lrc, .vtt, .srt, .txt in that order of
// preference, matching names without regard to letter case (Song.LRC serves
// song.mp3). Returns the first non-empty readable one as {content, format}
// with format "lrc", "vtt", "srt" or "txt"; {"", ""} when none is found.
// Never blocks on special files. Safe on any thread.
std::pair<std::string, std::string> FindLyricsFile(const std::string& mediaPath);

// Where edited lyrics for `mediaPath` are kept: an existing <stem>.lrc
// beside it, matched as FindLyricsFile matches (Song.LRC serves song.mp3),
// else <folder>/<stem>.lrc.
std::string LyricsFilePathFor(const std::string& mediaPath);

}  // namespace ostrel
