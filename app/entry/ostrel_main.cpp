// ostrel: the player, its page in a GTK window with WebKitGTK.

#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/desktop_registration.h"
#include "app/entry/command_line.h"
#include "app/instance/single_instance.h"
#include "app/startup/application.h"
#include "app/update/update_check.h"
#include "platform/linux/dialogs.h"
#include "platform/linux/portaudio_output.h"
#include "platform/linux/startup_marks.h"
#include "platform/linux/webkit_host.h"
#include "platform/linux/window.h"
#include "platform/floating_window.h"
#include "platform/media_controls.h"
#include "platform/shell.h"
#include "platform/tray.h"

int main(int rawArgc, char** rawArgv) {
  const ostrel::CommandLine line = ostrel::parseCommandLine(rawArgc, rawArgv);
  switch (line.action) {
    case ostrel::CommandLine::Action::Help:
      std::fputs(ostrel::usageText("ostrel").c_str(), stdout);
      return 0;
    case ostrel::CommandLine::Action::Version:
      std::printf("ostrel %s\n", ostrel::kAppVersion);
      return 0;
    case ostrel::CommandLine::Action::Error:
      std::fprintf(stderr, "ostrel: %s\nTry 'ostrel --help' for more information.\n",
                   line.error.c_str());
      return ostrel::kExitUsage;
    case ostrel::CommandLine::Action::Run: break;
  }
  // The rest of start-up sees the program and its paths only, the options
  // and "--" taken out, so "-x.mp3" after "--" is a file like any other.
  std::vector<std::string> args{rawArgv[0]};
  args.insert(args.end(), line.paths.begin(), line.paths.end());
  std::vector<char*> argvPaths;
  for (std::string& a : args) argvPaths.push_back(a.data());
  argvPaths.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  char** argv = argvPaths.data();

  // A second start hands its files to the running player and ends, before
  // any window or web engine is made.
  ostrel::InstanceClaim claim = ostrel::handOffToFirstInstance(argc, argv);
  if (claim.handedOff) return 0;
  ostrel::registerDesktopEntry();
  // The window is made hidden and shown when the page is loaded, so a second
  // start that only hands its files over never shows one.
  auto host = ostrel::createWebKitHost(ostrel::WebHostOptions{});
  if (!host) {
    std::fprintf(stderr, "ostrel: cannot open a window (no display, or no web engine)\n");
    return 1;
  }
  ostrel::installStartupMarks(*host);
  auto window = ostrel::createGtkMainWindow(*host);
  auto dialogs = ostrel::createGtkDialogs(*host);
  auto shell = ostrel::makeDesktopShell();
  const ostrel::DesktopFacilities desktop{ostrel::createWebKitHost, ostrel::makeFloatingWindow,
                                          ostrel::createTray, ostrel::createMediaControls};
  int status = 0;
  {
    ostrel::Application app(
        {*host, *window, *dialogs, *shell, ostrel::systemAudioOutputs(), &desktop,
         ostrel::answerMarks()},
        std::move(claim.lock), argc, argv);
    status = app.run();
  }
  return status;
}
