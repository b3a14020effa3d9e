// The order in which the player comes up and goes down.

#include "app/startup/application.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/bindings/app_context.h"
#include "app/bindings/bindings.h"
#include "app/bindings/window_memory.h"
#include "app/desktop/desktop_controls.h"
#include "app/bridge/bridge.h"
#include "app/bridge/script_text.h"
#include "app/instance/single_instance.h"
#include "app/library/library_tags.h"
#include "app/resources/resources.h"
#include "app/resources/temp_file.h"
#include "app/startup/page_start.h"
#include "app/startup/startup.h"
#include "app/thumbnails/thumbnail_sweep.h"
#include "backend/json/json_writer.h"
#include "backend/library/head_file.h"
#include "backend/media/cover_art.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/tags/attached_picture_worker.h"
#include "platform/shell_thumbnail.h"

namespace ostrel {

namespace {

std::string saveFailedScript(const std::string& error) {
  return "window.showToast&&window.showToast(" +
         jsonString("Could not save the library: " + error + " (trying again)") + ")";
}

}  // namespace

// Members in dependency order: each may use those above it, and they are
// destroyed in reverse.
struct Application::Parts {
  explicit Parts(const PlatformParts& p)
      : platform(p),
        core(startCore()),
        library(*core.library),
        settings(*core.settings),
        notices(*core.notices),
        tasks(6),
        libraryQueue(tasks.serial()),
        saver(tasks, library,
              [this](const std::string& error) { bridge.postEval(saveFailedScript(error)); }),
        media(startMediaServer({.library = &library, .thumbsFolder = core.thumbsFolder})),
        bridge(p.host),
        scripts(
            tasks, [this](std::string script) { bridge.postEval(std::move(script)); },
            [this] { saver.markDirty(); }),
        updates(tasks, bridge, library),
        player(p.audioOutputs),
        thumbnails(thumbnailParts()),
        app{bridge, p.window, p.dialogs, p.shell, library, settings, media,  tasks,
            libraryQueue, saver,  scripts,   updates, player,  thumbnails, notices} {
    if (p.answerTimes) bridge.timeAnswers(p.answerTimes);
  }

  // Extractions run on the pool; each thumbnail found or made reaches the
  // entry, the saver and the page.
  ThumbnailCacheParts thumbnailParts() {
    ThumbnailCacheParts parts;
    parts.folder = core.thumbsFolder;
    parts.run = [this](std::function<void()> work) { tasks.run(std::move(work)); };
    parts.ready = [this](const std::string& media, const std::string& thumb) {
      library.SetThumbnail(media, thumb);
      saver.markDirty();
      scripts.announceThumbnail(thumbnailReadyScript(media, thumb));
    };
    parts.shell = extractShellThumbnail;  // the desktop's picture, last
    return parts;
  }

  PlatformParts platform;
  CoreState core;
  Library& library;
  SettingsStore& settings;
  StartupNotices& notices;
  Tasks tasks;
  SerialQueue libraryQueue;
  LibrarySaver saver;
  MediaServer media;
  Bridge bridge;
  ScriptQueue scripts;
  PageUpdates updates;
  NativeAudio player;  // the in-process player; its progress goes through scripts
  ThumbnailCache thumbnails;
  AppContext app;
  // The hand-off listener and the instance lock; gone before the pool.
  std::unique_ptr<SingleInstance> instance;
  std::unique_ptr<LibraryUpkeep> upkeep;  // tags pass, folder watch
  std::unique_ptr<DesktopControls> desktop;  // tray, media controls, mini player
  std::string pageFile;
  std::string iconFile;
  bool shutDown = false;
};

namespace {

// Thumbnails missing from the library are made once the page has drawn its
// first screen, so they do not compete with the start; or after 15 s at the
// latest, as the rest of the start-up catch-up, should the page never say so.
void sweepThumbnailsOnceReady(AppContext& app) {
  auto swept = std::make_shared<std::atomic<bool>>(false);
  auto sweep = [&app, swept] {
    if (swept->exchange(true)) return;
    app.tasks.run([&app] { sweepThumbnails(app.thumbnails, app.library); });
  };
  alsoWhenUiReady(app, sweep);
  app.tasks.after(std::chrono::seconds(15), sweep);
}

// Closing from outside the page: hide while a tray icon exists, else let the
// window close (the shutdown after the loop saves).
void installWindowHandlers(AppContext& app) {
  app.window.setCloseRequestHandler([&app] {
    if (!app.closeToTray) return false;
    app.saver.markDirty();
    app.window.hide();
    return true;
  });
  app.window.setSessionEndHandler([&app] { app.saver.saveNow(); });
  // SIGTERM, SIGHUP and SIGINT end the run the same way: the loop ends and
  // the shutdown after it saves and cleans up.
  app.tasks.onSignals({SIGTERM, SIGHUP, SIGINT}, [&app](int) { app.host.host().terminate(); });
}

// The library view's first screen, in the order the page will ask for it,
// beside the library just saved: the next start draws it before the whole
// library has loaded.
void keepFirstScreen(AppContext& app) {
  const Settings s = app.settings.get();
  const HeadOrder order{s.SortField.empty() ? "dateAdded" : s.SortField,
                        s.SortDir.empty() ? "desc" : s.SortDir, kFirstScreenEntries};
  const std::string answer =
      encodeLibraryHead(app.library.GetLibraryHead(order.field, order.dir, order.count));
  writeHeadFile(libraryHeadPath(), libraryPath(), order, answer);
}

}  // namespace

Application::Application(const PlatformParts& platform, std::unique_ptr<InstanceLock> instanceLock,
                         int argc, char** argv)
    : parts_(std::make_unique<Parts>(platform)) {
  AppContext& app = parts_->app;
  // The store fills while the rest starts and the web process comes up;
  // anyone who reads it meanwhile waits for the whole of it.
  loadLibraryInBackground(app.library, app.tasks, app.notices);
  app.audioOutputs = platform.audioOutputs;
  // Every change of the store reaches the disk through the one saver.
  app.library.SetChangeListener([&app] { app.saver.markDirty(); });
  app.library.SetThumbnailSource(
      [&app](const std::string& path) { return app.thumbnails.getOrCreate(path); });
  // Covers of the containers our own parsers do not know, read by a tag
  // worker process so that no demuxer runs in the player.
  setAttachedPictureReader(attachedPictureFromWorker(tagWorkerPath()));
  bindAll(app);
  // The hand-off listener and this start's own files (the entry file has
  // already handed them to a running player when there is one).
  parts_->instance = std::make_unique<SingleInstance>(app, std::move(instanceLock), argc, argv);
  app.scripts.armReadyTimer();
  sweepThumbnailsOnceReady(app);
  // Tags for entries not read yet, the start-up rescan and the folder watch.
  parts_->upkeep = startLibraryUpkeep(app);
  app.window.makeFrameless();
  restoreWindowAndRemember(app.window, app.tasks, app.settings);
  installWindowHandlers(app);

  std::string_view icon = embeddedFile("ui/icon/ostrel.ico").value_or("");
  parts_->iconFile = writeTempFile("ostrel-icon-*.ico", icon);
  if (!parts_->iconFile.empty()) app.window.setIcon(parts_->iconFile);
  // Tray, media controls and the mini player (its page from memory).
  parts_->desktop = std::make_unique<DesktopControls>(
      app, platform.desktop ? *platform.desktop : DesktopFacilities{}, parts_->iconFile,
      std::string(embeddedFile("ui/mini.html").value_or("")));
}

Application::~Application() { shutdown(); }

int Application::run() {
  AppContext& app = parts_->app;
  app.host.setStartData(pageStartJson(encodeSettings(app.settings.get()), app.media));
  std::string_view html = embeddedFile("ui/index.html").value_or("");
  parts_->pageFile = writeTempFile("ostrel-ui-*.html", html);
  if (!parts_->pageFile.empty())
    app.host.host().navigate(fileUrlFor(parts_->pageFile));
  else
    app.host.host().setHtml(std::string(html));  // no writable temporary folder
  parts_->desktop->start();
  app.host.host().run();
  shutdown();
  return 0;
}

void Application::shutdown() {
  if (!parts_ || parts_->shutDown) return;
  parts_->shutDown = true;
  // The tray icon and the mini window go first, then the background work:
  // nothing may touch the store or post to the page once the parts it
  // names start going away.
  parts_->desktop.reset();
  parts_->player.NativeStop();  // the sound ends with the window
  parts_->thumbnails.stop();
  if (parts_->upkeep) parts_->upkeep->stop();
  parts_->tasks.shutdown();
  parts_->thumbnails.waitForTasks();
  setAttachedPictureReader(nullptr);
  parts_->upkeep.reset();
  const std::string error = parts_->saver.saveNow();
  if (!error.empty()) std::fprintf(stderr, "ostrel: the library was not saved: %s\n", error.c_str());
  else keepFirstScreen(parts_->app);
  finishCore({parts_->pageFile, parts_->iconFile});
}

}  // namespace ostrel
