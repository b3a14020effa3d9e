#pragma once
// The player's command line: a few options, the rest files and folders to
// open. Read before anything else starts, so --help and --version answer
// without a window, a lock or a hand-off.

#include <string>
#include <vector>

namespace ostrel {

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  // Run: the arguments to open, in order, as given (options removed).
  std::vector<std::string> paths;
  // Error: what was wrong, one line without the program's name.
  std::string error;
};

// Options: -h/--help, -V/--version; "--" ends the options, so later
// arguments are paths even when they begin with "-". A lone "-" is a path.
// Anything else beginning with "-" is an error.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The text --help prints, naming the program `program`.
std::string usageText(const std::string& program);

// Exit statuses: 0 after help and version, 2 after a bad option (as GNU
// tools do, so scripts can tell a usage error from a failure to run).
inline constexpr int kExitUsage = 2;

}  // namespace ostrel
