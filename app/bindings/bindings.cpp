#include "app/bindings/bindings.h"

#include "backend/json/json_writer.h"
#include "backend/util/media_kinds.h"

namespace ostrel {

void bindAll(AppContext& app) {
  bindWindow(app);
  bindFiles(app);
  bindQueries(app);
  bindMedia(app);
  bindPlaylists(app);
  bindSettings(app);
  bindSystem(app);
  bindPlayer(app);
  bindAudioVideo(app);
  bindLibraryFolders(app);
  bindRestore(app);
  bindTextFiles(app);
}

std::string okResult() { return "{\"ok\":true}"; }
std::string asyncResult() { return "{\"async\":true}"; }

std::string errorResult(std::string_view text) {
  std::string out;
  JsonWriter(out, false).beginObject().member("error", text).endObject();
  return out;
}

std::vector<FileFilter> mediaFileFilters() {
  return {{"Media Files", mediaFilePatterns()}, {"All Files", {"*"}}};
}

}  // namespace ostrel
