// win_*: the operations the page's own title strip and resize strips ask
// for, now that the window has no native frame.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"

namespace ostrel {

void bindWindow(AppContext& app) {
  bindJson<>(app.host, "win_minimize", [&app] {
    app.window.minimize();
    return kNullResult;
  });
  bindJson<>(app.host, "win_maximize", [&app] {
    app.window.toggleMaximize();
    return kNullResult;
  });
  bindJson<bool>(app.host, "win_video_fs", [&app](bool on) {
    app.window.setVideoFullscreen(on);
    return kNullResult;
  });
  bindJson<>(app.host, "win_close", [&app] {
    // Closing ends the loop, and the shutdown after it saves; hiding to the
    // tray saves in the background.
    if (app.closeToTray) {
      app.saver.markDirty();
      app.window.hide();
    } else {
      app.window.close();
    }
    return kNullResult;
  });
  bindJson<>(app.host, "win_drag", [&app] {
    app.window.beginDrag();
    return kNullResult;
  });
  bindJson<std::string>(app.host, "win_resize", [&app](const std::string& edge) {
    if (auto e = resizeEdgeFromName(edge)) app.window.beginResize(*e);
    return kNullResult;
  });
}

}  // namespace ostrel
