#pragma once
// The whole start-up and shutdown of the player around a given platform:
// data folder, settings, library, media server, the page and icon written
// to temporary files, bindings, script queue and hooks, thumbnail sweep,
// frameless window, navigation, the loop, and the clean-up after it.
//
// Called on the window thread with objects the entry file created for its
// platform (GTK window or the stdio host). Returns the process exit status
// (0 on every path). Background tasks may still be running when it returns:
// the caller should end the process with std::_Exit after flushing output,
// not unwind static objects under their feet.

#include "app/desktop/desktop_facilities.h"
#include "backend/player/audio_output.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/webhost.h"
#include "platform/window.h"

namespace ostrel {

struct PlatformParts {
  WebHost& host;
  MainWindow& window;
  Dialogs& dialogs;
  DesktopShell& shell;
  // The in-process player's sound output; the null output when left out.
  AudioOutputFactory audioOutputs = nullOutputFactory();
  // Second views, tray and media controls, where the platform has them.
  const DesktopFacilities* desktop = nullptr;
};

int runApplication(const PlatformParts& platform, int argc, char** argv);

// The same with this system's desktop hand-offs (GIO).
int runApplication(WebHost& host, MainWindow& window, Dialogs& dialogs, int argc,
                   char** argv);

}  // namespace ostrel
