// The order in which the player comes up and goes down. Stages that belong
// to parts this build does not have yet are named where they go and skipped:
// shell registration and the shell thumbnail provider.

#include "app/startup_host.h"

#include <signal.h>

#include <cstdio>
#include <memory>

#include "app/app_context.h"
#include "app/bindings.h"
#include "app/desktop/desktop_controls.h"
#include "app/instance/single_instance.h"
#include "app/library_upkeep.h"
#include "app/resources.h"
#include "app/script_text.h"
#include "app/startup.h"
#include "app/temp_file.h"
#include "app/thumbnail_sweep.h"
#include "app/window_memory.h"
#include "backend/media/thumbnail_cache.h"
#include "platform/shell_thumbnail.h"

namespace ostrel {
namespace {

// The temporary copies of the page and the icon; empty when not written.
struct TempFiles {
  std::string page;
  std::string icon;
};

void installThumbnailHook(AppContext& app) {
  setThumbnailReadyHook([&app](const std::string& media, const std::string& thumb) {
    app.library.SetThumbnail(media, thumb);
    app.scripts.debouncedSave();
    app.scripts.announceThumbnail(thumbnailReadyScript(media, thumb));
  });
}

// Closing from outside the page: hide while a tray icon exists, else let
// the window close (no save on that path; win_close saves).
void installWindowHandlers(AppContext& app) {
  app.window.setCloseRequestHandler([&app] {
    if (!app.closeToTray) return false;
    app.library.Save();
    app.window.hide();
    return true;
  });
  app.window.setSessionEndHandler([&app] { app.library.Save(); });
  // SIGTERM, SIGHUP and SIGINT end the session the same way.
  app.tasks.onSignals({SIGTERM, SIGHUP, SIGINT}, [&app](int) {
    app.library.Save();
    app.host.terminate();
  });
}

void loadPage(AppContext& app, TempFiles& temp, std::string_view html) {
  if (!temp.page.empty())
    app.host.navigate(fileUrlFor(temp.page));
  else
    app.host.setHtml(std::string(html));  // no writable temporary folder
}

}  // namespace

int runApplication(WebHost& host, MainWindow& window, Dialogs& dialogs, int argc, char** argv) {
  static std::unique_ptr<DesktopShell> shell = makeDesktopShell();
  return runApplication(PlatformParts{host, window, dialogs, *shell}, argc, argv);
}

int runApplication(const PlatformParts& platform, int argc, char** argv) {
  // Single instance: the entry file has already handed this start's files
  // to a running player (handOffToFirstInstance) when there is one.
  // Shell registration: the windowed player's entry file has written the
  // desktop entry (registerDesktopEntry); the bridge offers itself nowhere.

  // Data folder, settings and library (the store never fails to start).
  CoreState core = startCore();
  std::unique_ptr<Library> library = std::move(core.library);

  // Lives for the whole process, like the tasks that use it.
  static MediaServer media = startMediaServer();

  std::string_view html = embeddedFile("ui/index.html").value_or("");
  TempFiles temp;
  temp.page = writeTempFile("ostrel-ui-*.html", html);

  // Never destroyed: background tasks and timers may outlive the loop.
  auto* tasks = new Tasks(4);
  WebHost& host = platform.host;
  auto* scripts = new ScriptQueue(
      *tasks,
      [&host](std::string script) {
        host.post([&host, script = std::move(script)] { host.eval(script); });
      },
      [lib = library.get()] { lib->Save(); });
  auto* app = new AppContext{platform.host, platform.window, platform.dialogs, platform.shell,
                             *library.release(), media, *tasks, *scripts};
  app->audioOutputs = platform.audioOutputs;

  bindAll(*app);
  startSingleInstance(*app, argc, argv);
  installThumbnailHook(*app);
  app->scripts.armReadyTimer();
  setShellThumbnailHook(extractShellThumbnail);  // the desktop's picture, last
  app->tasks.run([lib = &app->library] { sweepThumbnails(*lib); });
  startLibraryUpkeep(*app);
  app->window.makeFrameless();
  restoreWindowAndRemember(app->window, app->tasks);
  installWindowHandlers(*app);

  std::string_view icon = embeddedFile("ui/icon/ostrel.ico").value_or("");
  temp.icon = writeTempFile("ostrel-icon-*.ico", icon);
  if (!temp.icon.empty()) app->window.setIcon(temp.icon);
  // Tray, media controls and the mini player (page from memory).
  auto desktop = std::make_unique<DesktopControls>(
      *app, platform.desktop ? *platform.desktop : DesktopFacilities{}, temp.icon,
      std::string(embeddedFile("ui/mini.html").value_or("")));

  loadPage(*app, temp, html);

  app->host.run();
  desktop.reset();
  finishCore({temp.page, temp.icon});
  return 0;
}

}  // namespace ostrel
