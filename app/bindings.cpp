#include "app/bindings.h"

#include "backend/json/json_writer.h"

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
}

std::string okResult() { return "{\"ok\":true}"; }
std::string asyncResult() { return "{\"async\":true}"; }

std::string errorResult(std::string_view text) {
  std::string out;
  JsonWriter(out, false).beginObject().member("error", text).endObject();
  return out;
}

std::vector<FileFilter> mediaFileFilters() {
  return {
      {"Media Files",
       {"*.mp4", "*.mkv", "*.avi", "*.mov", "*.wmv", "*.flv", "*.webm", "*.m4v", "*.mpg", "*.mpeg",
        "*.3gp", "*.ts", "*.mp3", "*.flac", "*.wav", "*.ogg", "*.aac", "*.wma", "*.m4a", "*.opus"}},
      {"All Files", {"*"}},
  };
}

}  // namespace ostrel
