// win_*: the operations the page's own title strip and resize strips ask
// for, now that the window has no native frame.

#include "app/binding_args.h"
#include "app/bindings.h"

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
    app.library.Save();  // an error leaves the last saved file; nothing to tell
    if (app.closeToTray)
      app.window.hide();
    else
      app.window.close();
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
