// Undo of removals: the entries the page took out of the library come back
// as they were.

#include <sys/stat.h>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_restore.h"

namespace ostrel {
namespace {

// Only an entry for a file that is there can come back: a path that now
// names a folder, a device or a FIFO, or nothing, was no entry of ours.
size_t keepRegularFiles(std::vector<RestoredEntry>& entries) {
  const size_t before = entries.size();
  std::erase_if(entries, [](const RestoredEntry& r) {
    struct stat st{};
    return ::stat(r.entry.FilePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
  });
  return before - entries.size();
}

}  // namespace

void bindRestore(AppContext& app) {
  // On the library's queue, after the removals it undoes.
  bindLater<std::string>(app.host, app.libraryQueue, "restoreEntries", [&app](const std::string& json) {
    std::vector<RestoredEntry> entries;
    size_t leftOut = 0;
    std::string error;
    if (!decodeRestoredEntries(json, entries, leftOut, error)) return errorResult(error);
    leftOut += keepRegularFiles(entries);
    const RestoreCount count = app.library.RestoreEntries(std::move(entries));
    // Other views and windows of the page learn of them as of any change.
    app.updates.entriesChanged(count.ids);
    std::string out;
    JsonWriter(out, false)
        .beginObject()
        .member("restored", count.restored)
        .member("skipped", count.skipped + static_cast<int64_t>(leftOut))
        .endObject();
    return out;
  });
}

}  // namespace ostrel
