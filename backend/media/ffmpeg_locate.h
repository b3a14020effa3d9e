#pragma once
// Finding the ffmpeg frame grabber. Any thread; nothing is cached, the
// search runs on every call.

#include <string>
#include <vector>

namespace ostrel {

// Where findFFmpeg looks, in order: under `programFolder` (ffmpeg/bin/ffmpeg,
// then ffmpeg), then `pathVariable` (a PATH-style list; executables only),
// then each of `fixedCandidates`. A candidate of the first and last group
// counts when anything but a folder exists at its path.
struct FFmpegSearch {
  std::string programFolder;  // empty: that step is skipped
  std::string pathVariable;
  std::vector<std::string> fixedCandidates;
};

// The real places: the running program's folder, $PATH, /usr/local/bin,
// /usr/bin, /opt/ffmpeg/bin.
FFmpegSearch defaultFFmpegSearch();

// Replaces the places searched (tests); resetFFmpegSearch goes back to the
// defaults.
void setFFmpegSearch(const FFmpegSearch& search);
void resetFFmpegSearch();

// Sets `path` to the first hit and returns "", else returns "ffmpeg not found".
std::string findFFmpeg(std::string& path);

// The first executable regular file called `name` in a PATH-style list;
// empty and relative entries are skipped.
std::string findOnPath(const std::string& name, const std::string& pathVariable);
std::string findOnPath(const std::string& name);  // uses $PATH

}  // namespace ostrel
