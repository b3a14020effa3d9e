// Adding to the library: the two choosers, folder scans and single files.

#include <filesystem>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/bridge/script_text.h"
#include "app/library/library_folders.h"
#include "backend/json/json_writer.h"
#include "backend/util/regular_file.h"

namespace ostrel {

void bindFiles(AppContext& app) {
  bindJson<>(app.host, "openFile", [&app] {
    std::string path = app.dialogs.chooseFile("", mediaFileFilters());
    // Taking the file in probes it: that runs on the pool, and the new
    // entry reaches the page as an update.
    if (!path.empty())
      app.tasks.run([&app, path] {
        if (int64_t id = app.library.AddSingleFile(path)) {
          app.updates.entryChanged(id);
          if (app.libraryGrew) app.libraryGrew();
        }
      });
    return jsonString(path);
  });
  bindJson<>(app.host, "openFolder", [&app] {
    return jsonString(app.dialogs.chooseDirectory("Select Folder"));
  });
  bindJson<std::string>(app.host, "scanLibrary", [&app](const std::string& path) {
    if (path.empty()) return errorResult("no path");
    app.tasks.run([&app, path] {
      const int64_t firstNewId = app.library.NextMediaID();
      auto [added, error] = app.library.ScanDirectoryFast(path);
      // Only a folder is watched from then on: not a single file, and not a
      // path that is not there (the scan of either is quietly empty).
      std::error_code isFolderError;
      if (error.empty() && std::filesystem::is_directory(path, isFolderError))
        rememberLibraryFolder(app.settings, path);
      // The new entries first, in batches, then the callback that counts them.
      if (added > 0) {
        app.updates.entriesChanged(app.library.MediaIDsFrom(firstNewId));
        app.updates.flush();
      }
      app.scripts.postEval(scanCallbackScript(error.empty() ? added : 0, error));
      if (app.libraryGrew) app.libraryGrew();
    });
    return asyncResult();
  });
  bindLater<std::string>(app.host, app.tasks, "addFileToLibrary", [&app](const std::string& path) {
    if (std::string problem = regularFileProblem(path); !problem.empty()) return errorResult(problem);
    int64_t id = app.library.AddSingleFile(path);
    if (id == 0) return errorResult("unsupported or invalid");
    app.updates.entryChanged(id);
    if (app.libraryGrew) app.libraryGrew();
    std::string out;
    JsonWriter(out, false).beginObject().member("id", id).endObject();
    return out;
  });
}

}  // namespace ostrel
