// The page's start-up signal and the hand-offs to the desktop.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/startup/site.h"
#include "app/update/update_check.h"
#include "backend/library/library_json.h"

namespace ostrel {

void bindSystem(AppContext& app) {
  bindJson<>(app.host, "uiReady", [&app] {
    app.scripts.markReady();
    if (app.onUiReady) app.onUiReady();  // e.g. the player's own command line
    return kNullResult;
  });
  // The file manager's reply is waited for on the pool; the page hears
  // whether anything showed the file.
  bindLater<std::string>(app.host, app.tasks, "showInExplorer", [&app](const std::string& path) {
    return std::string(app.shell.showInFileManager(path) ? "{\"ok\":true}" : "{\"ok\":false}");
  });
  bindJson<std::string>(app.host, "playSystem", [&app](const std::string& path) {
    app.shell.openWithDefault(path);
    return okResult();  // whatever the outcome
  });
  bindJson<>(app.host, "getAppVersion", [] { return jsonString(getAppVersion()); });
  // The network check runs in the background; its answer comes as a script.
  bindJson<>(app.host, "checkForUpdate", [&app] {
    app.tasks.run([&app] {
      app.scripts.postEval("window.checkUpdateCallback && window.checkUpdateCallback(" +
                           checkForUpdateJSON() + ")");
    });
    return asyncResult();
  });
  // The page shows these on its first screen. The library's line is known
  // only once it has loaded, so the answer waits for that on the pool.
  bindLater<>(app.host, app.tasks, "getStartupNotices", [&app] {
    return encodeStringList(app.notices.all());
  });
  bindJson<>(app.host, "openStorePage", [&app] {
    app.shell.openUrl(storePageUrl());
    return kNullResult;
  });
}

}  // namespace ostrel
