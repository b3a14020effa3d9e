// Adding to the library: the two choosers, folder scans and single files.

#include "app/binding_args.h"
#include "app/bindings.h"
#include "app/library_folders.h"
#include "app/script_text.h"
#include "backend/json/json_writer.h"

namespace ostrel {

void bindFiles(AppContext& app) {
  bindJson<>(app.host, "openFile", [&app] {
    std::string path = app.dialogs.chooseFile("", mediaFileFilters());
    // The page learns whether adding worked by reading the library again.
    if (!path.empty() && app.library.AddSingleFile(path) && app.libraryGrew) app.libraryGrew();
    return jsonString(path);
  });
  bindJson<>(app.host, "openFolder", [&app] {
    return jsonString(app.dialogs.chooseDirectory("Select Folder"));
  });
  bindJson<std::string>(app.host, "scanLibrary", [&app](const std::string& path) {
    if (path.empty()) return errorResult("no path");
    app.tasks.run([&app, path] {
      auto [added, error] = app.library.ScanDirectoryFast(path);
      rememberLibraryFolder(path);
      app.scripts.postEval(scanCallbackScript(error.empty() ? added : 0, error));
      if (app.libraryGrew) app.libraryGrew();
    });
    return asyncResult();
  });
  bindJson<std::string>(app.host, "addFileToLibrary", [&app](const std::string& path) {
    int64_t id = app.library.AddSingleFile(path);
    if (id == 0) return errorResult("unsupported or invalid");
    if (app.libraryGrew) app.libraryGrew();
    std::string out;
    JsonWriter(out, false).beginObject().member("id", id).endObject();
    return out;
  });
}

}  // namespace ostrel
