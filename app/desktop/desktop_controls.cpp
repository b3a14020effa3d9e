#include "app/desktop/desktop_controls.h"

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/desktop/player_report.h"

namespace ostrel {

DesktopControls::DesktopControls(AppContext& app, const DesktopFacilities& facilities,
                                 std::string iconFile, std::string miniPageHtml)
    : app_(app),
      facilities_(facilities),
      iconFile_(std::move(iconFile)),
      mini_(app.host, MiniViewFactory{facilities.makeView, facilities.makeFloatingWindow},
            std::move(miniPageHtml)) {
  mini_.bindMainView();
  bindJson<std::string>(app_.host, "pushPlayerState", [this](const std::string& text) {
    if (mediaControls_)
      if (auto state = readPlayerReport(text)) mediaControls_->update(*state);
    return kNullResult;
  });
}

void DesktopControls::start() {
  if (mediaControls_ || tray_) return;
  if (facilities_.makeMediaControls)
    mediaControls_ = facilities_.makeMediaControls([this](const MediaRequest& r) { onRequest(r); });
  if (facilities_.makeTray) {
    TrayActions actions;
    actions.open = [this] { app_.window.showAndFocus(); };
    actions.quit = [this] { quit(); };
    // Closing the window hides it only while a tray host really shows the
    // icon; without one, closing ends the program.
    actions.shownChanged = [this](bool shown) { app_.closeToTray = shown; };
    // The transport items act as the desktop's media keys do.
    actions.playPause = [this] { onRequest({MediaCommand::PlayPause}); };
    actions.previous = [this] { onRequest({MediaCommand::Previous}); };
    actions.next = [this] { onRequest({MediaCommand::Next}); };
    tray_ = facilities_.makeTray(iconFile_, std::move(actions));
  }
}

DesktopControls::~DesktopControls() {
  if (tray_) tray_->remove();
  app_.closeToTray = false;
}

void DesktopControls::quit() {
  if (tray_) tray_->remove();
  app_.closeToTray = false;
  // The loop ends, and the shutdown after it saves.
  app_.host.host().terminate();
}

void DesktopControls::onRequest(const MediaRequest& request) {
  switch (request.command) {
    case MediaCommand::Raise:
      app_.window.showAndFocus();
      return;
    case MediaCommand::Quit:
      quit();
      return;
    default:
      break;
  }
  if (auto script = mediaRequestScript(request)) {
    app_.host.postEval(std::move(*script));
  }
}

}  // namespace ostrel
