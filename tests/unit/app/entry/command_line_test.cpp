// The player's command line: options answered, the rest kept as paths.
#include <gtest/gtest.h>

#include <vector>

#include "app/entry/command_line.h"

namespace ostrel {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, Table) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    Action action;
    std::vector<std::string> paths;
    std::string error;
  };
  const Case cases[] = {
      {{}, Action::Run, {}, ""},
      {{"a.mp3", "/music"}, Action::Run, {"a.mp3", "/music"}, ""},
      {{"--help"}, Action::Help, {}, ""},
      {{"-h", "a.mp3"}, Action::Help, {}, ""},
      {{"--version"}, Action::Version, {}, ""},
      {{"-V"}, Action::Version, {}, ""},
      {{"--version", "--bogus"}, Action::Version, {}, ""},
      {{"--bogus"}, Action::Error, {}, "unknown option '--bogus'"},
      {{"a.mp3", "-x.mp3"}, Action::Error, {}, "unknown option '-x.mp3'"},
      {{"--", "-x.mp3", "--help"}, Action::Run, {"-x.mp3", "--help"}, ""},
      {{"a.mp3", "--", "--"}, Action::Run, {"a.mp3", "--"}, ""},
      {{"-"}, Action::Run, {"-"}, ""},
      {{""}, Action::Run, {""}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"ostrel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine line = parseCommandLine(int(argv.size()), argv.data());
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.action, c.action) << label;
    EXPECT_EQ(line.paths, c.paths) << label;
    EXPECT_EQ(line.error, c.error) << label;
  }
}

}  // namespace
}  // namespace ostrel
