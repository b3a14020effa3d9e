#pragma once
// The host's presence on the desktop beyond its window: the tray icon with
// its menu, the desktop's media controls, and the mini player window. Made
// once start-up has the page, the bindings and the icon file; the tray is
// taken away and the mini window closed when it is destroyed.
//
// Threading: everything on the window thread.

#include <memory>
#include <string>

#include "app/bindings/app_context.h"
#include "app/desktop/desktop_facilities.h"
#include "app/mini/mini_player.h"

namespace ostrel {

class DesktopControls {
 public:
  // Binds openMiniPlayer, closeMiniPlayer, pushMiniState and pushPlayerState
  // into the main view; start() brings up the rest.
  DesktopControls(AppContext& app, const DesktopFacilities& facilities, std::string iconFile,
                  std::string miniPageHtml);
  ~DesktopControls();

  // Starts the tray and the media controls when the platform has them (once;
  // they talk to the session bus, so this comes after the page was asked
  // for and overlaps with the web process starting).
  void start();

  // The tray's and the media controls' "Quit": the icon goes, the library is
  // saved and the loop ends; shutdown follows after the loop.
  void quit();

 private:
  void onRequest(const MediaRequest& request);

  AppContext& app_;
  DesktopFacilities facilities_;
  std::string iconFile_;
  MiniPlayer mini_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<MediaControls> mediaControls_;
};

}  // namespace ostrel
