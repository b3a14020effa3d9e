#include "app/entry/command_line.h"

#include <string_view>

namespace ostrel {

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.paths.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      // The first of help or version wins; a bad option after it is moot.
      if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Help;
    } else if (arg == "-V" || arg == "--version") {
      if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
    } else if (line.action == CommandLine::Action::Run) {
      line.action = CommandLine::Action::Error;
      line.error = "unknown option '" + std::string(arg) + "'";
    }
  }
  if (line.action != CommandLine::Action::Run) line.paths.clear();
  return line;
}

std::string usageText(const std::string& program) {
  return "Usage: " + program + " [OPTION]... [--] [FILE|FOLDER]...\n"
         "Plays music and video and keeps them in a personal library.\n"
         "\n"
         "Files and folders given are added to the library and the first file plays.\n"
         "When the player is already running they are handed to it, and this start\n"
         "ends; without any, the running player's window is shown.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "  --             end of options: later arguments are files even if they\n"
         "                 begin with '-'\n"
         "\n"
         "The library lives in ~/OstrelMediaPlayer.\n";
}

}  // namespace ostrel
