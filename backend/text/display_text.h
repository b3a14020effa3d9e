#pragma once
// Display text for file names, lengths and bit rates. Plain functions with
// no shared state; safe on any thread.

#include <string>
#include <string_view>

namespace ostrel {

// Last path element (after the last \ or /, trailing separators ignored)
// without its extension, "_" and "-" turned into spaces, trimmed.
// "01_-_My_Song.mp3" -> "01   My Song"; "a.b.flac" -> "a.b"; ".mp3" -> "".
std::string cleanFilename(std::string_view path);

// Whole seconds as "MM:SS", or "H:MM:SS" from one hour on.
std::string formatDuration(double seconds);

// The leading decimal integer of `bitRate` (0 when there is none) as
// "<n> bps" below one million, else "<n/1000> kbps".
std::string formatBitrate(std::string_view bitRate);

}  // namespace ostrel
