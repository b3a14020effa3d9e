#pragma once
// The desktop facilities the entry file hands the host when its platform has
// them: second web views with floating windows (the mini player), the tray
// icon and the desktop's media controls. Any of them may be missing (the
// stdio host has none); the host then simply goes without.

#include <functional>
#include <memory>
#include <string>

#include "platform/floating_window.h"
#include "platform/media_controls.h"
#include "platform/tray.h"
#include "platform/webhost.h"

namespace ostrel {

struct DesktopFacilities {
  std::function<std::unique_ptr<WebHost>(const WebHostOptions&)> makeView;
  std::function<std::unique_ptr<FloatingWindow>(WebHost&, int width, int height)> makeFloatingWindow;
  std::function<std::unique_ptr<Tray>(const std::string& iconFile, TrayActions)> makeTray;
  std::function<std::unique_ptr<MediaControls>(std::function<void(const MediaRequest&)>)>
      makeMediaControls;
};

}  // namespace ostrel
