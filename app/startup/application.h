#pragma once
// The application object: owns every part of the running player and brings
// them up in dependency order (data folder, settings, library, task pool,
// saver, media server, page bridge, script queue, bindings, hooks, page),
// and takes them down in reverse however the run ends (window closed, quit,
// SIGTERM, SIGINT, SIGHUP): background work finished, the library saved,
// temporary files removed.
//
// The platform parts (web view, window, dialogs, desktop hand-offs) are made
// by the entry file for its platform and outlive this object.
//
// Called on the window thread: construct, run(), destroy.

#include <memory>

#include "app/bridge/bridge.h"
#include "app/desktop/desktop_facilities.h"
#include "backend/player/audio_output.h"
#include "platform/dialogs.h"
#include "platform/instance.h"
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
  // When set, hears how long the host took to answer each of the page's
  // calls (name, milliseconds): for benchmarks.
  AnswerTimer answerTimes = nullptr;
};

class Application {
 public:
  // `instanceLock`: the single-instance lock this start holds (null when
  // none could be had); kept until the application is gone.
  Application(const PlatformParts& platform, std::unique_ptr<InstanceLock> instanceLock, int argc,
              char** argv);
  ~Application();  // shutdown()
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Loads the page and runs the loop until the player ends. Returns the
  // process exit status.
  int run();
  // Stops the background work, saves the library and removes the temporary
  // files. Idempotent; called by the destructor.
  void shutdown();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace ostrel
