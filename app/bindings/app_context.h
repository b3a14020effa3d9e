#pragma once
// What the bindings, hooks and window handlers share: the platform objects,
// the page bridge, the library with its saver and ordered queue, the media
// server, the task pool, the script queue and the thumbnail cache. Owned by the application
// object, which outlives every binding call and background task.

#include <atomic>
#include <functional>

#include "app/bridge/bridge.h"
#include "app/bindings/startup_notices.h"
#include "app/bridge/script_queue.h"
#include "app/library/page_updates.h"
#include "app/server/media_server.h"
#include "app/tasks/library_saver.h"
#include "app/tasks/tasks.h"
#include "backend/library/library.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/player/audio_output.h"
#include "backend/player/native_player.h"
#include "backend/settings/settings.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace ostrel {

struct AppContext {
  Bridge& host;  // the main page's bridge
  MainWindow& window;
  Dialogs& dialogs;
  DesktopShell& shell;
  Library& library;
  SettingsStore& settings;
  const MediaServer& media;
  Tasks& tasks;
  SerialQueue& libraryQueue;  // library changes run here, in call order
  LibrarySaver& saver;
  ScriptQueue& scripts;
  PageUpdates& updates;
  NativeAudio& player;  // the in-process audio player
  ThumbnailCache& thumbnails;
  StartupNotices& notices;  // what start-up has to tell the user (getStartupNotices)
  // Set while a tray icon exists: closing then only hides the window.
  std::atomic<bool> closeToTray{false};
  // Opens the in-process player's sound output (a device, or the null output).
  AudioOutputFactory audioOutputs = nullOutputFactory();
  // Called on the window thread after the page announced itself.
  std::function<void()> onUiReady{};
  // Called when entries may have been added (scan, intake): starts the
  // background tag reading. Empty until start-up sets it.
  std::function<void()> libraryGrew{};
};

// Adds `work` to what onUiReady runs, after what it runs already.
inline void alsoWhenUiReady(AppContext& app, std::function<void()> work) {
  app.onUiReady = [before = std::move(app.onUiReady), work = std::move(work)] {
    if (before) before();
    work();
  };
}

}  // namespace ostrel
