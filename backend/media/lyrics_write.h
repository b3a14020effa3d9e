#pragma once
// Writing edited lyrics beside a media file as .lrc, without ever
// overwriting an edit made elsewhere since the caller last read the file.

#include <string>
#include <string_view>

namespace ostrel {

enum class LyricsWriteStatus {
  Written,  // the file now holds the new text
  Changed,  // the file no longer holds what the caller read; left alone
  Failed,   // nothing written; `error` says why
};

struct LyricsWriteResult {
  LyricsWriteStatus status = LyricsWriteStatus::Failed;
  std::string path;   // the .lrc file concerned
  std::string error;  // set for Failed
};

// Replaces the .lrc beside `mediaPath` (LyricsFilePathFor) with `content`,
// atomically, but only when its present text equals `expected` (a missing
// file counts as ""). The media file must exist. Blocks on file I/O: call it
// off the window thread. Safe on any thread.
LyricsWriteResult WriteLyricsFile(const std::string& mediaPath, std::string_view content,
                                  std::string_view expected);

}  // namespace ostrel
