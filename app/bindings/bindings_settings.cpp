// The user's preferences as the page reads and writes them.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/bindings/window_memory.h"
#include "app/library/library_folders.h"

namespace ostrel {
namespace {

// The stored layout spreads over lines; the page gets the compact form.
std::string compactJson(const std::string& json) {
  simdjson::dom::parser parser;
  simdjson::dom::element e;
  if (parser.parse(json).get(e)) return "null";
  return simdjson::minify(e);
}

}  // namespace

void bindSettings(AppContext& app) {
  bindJson<>(app.host, "getSettings", [&app] { return compactJson(encodeSettings(app.settings.get())); });
  bindLater<Settings>(app.host, app.tasks, "saveSettings", [&app](const Settings& decoded) {
    // The page is told "ok" even when the write failed.
    app.settings.update([&decoded](Settings& s) {
      Settings copy = decoded;
      keepWindowFields(s, copy);
      keepLibraryFolders(s, copy);
      s = std::move(copy);
    });
    return okResult();
  });
}

}  // namespace ostrel
