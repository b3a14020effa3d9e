#pragma once
// What the bindings, hooks and window handlers share: the platform objects,
// the one library, the media server, background tasks and the script queue.
// Built once by start-up and alive for the whole process.

#include <atomic>
#include <functional>

#include "app/media_server.h"
#include "app/script_queue.h"
#include "app/tasks.h"
#include "backend/library/library.h"
#include "backend/player/audio_output.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/webhost.h"
#include "platform/window.h"

namespace ostrel {

struct AppContext {
  WebHost& host;
  MainWindow& window;
  Dialogs& dialogs;
  DesktopShell& shell;
  Library& library;
  const MediaServer& media;
  Tasks& tasks;
  ScriptQueue& scripts;
  // Set while a tray icon exists: closing then only hides the window.
  std::atomic<bool> closeToTray{false};
  // Opens the in-process player's sound output (a device, or the null output).
  AudioOutputFactory audioOutputs = nullOutputFactory();
  // Called on the window thread after the page announced itself.
  std::function<void()> onUiReady{};
  // Called when entries may have been added (scan, intake): starts the
  // background tag reading. Empty until start-up sets it.
  std::function<void()> libraryGrew;
};

}  // namespace ostrel
