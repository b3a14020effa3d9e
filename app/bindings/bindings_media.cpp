// Media details and the ways the page reaches a file: probe, media URLs and
// token, thumbnails as data URLs, lyrics beside the file.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/thumbnails/thumbnail_data_url.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"
#include "backend/media/lyrics.h"
#include "backend/media/probe.h"

namespace ostrel {
namespace {

std::string enrichedResult(bool enriched) {
  std::string out;
  JsonWriter(out, false).beginObject().member("ok", true).member("enriched", enriched).endObject();
  return out;
}

std::string probeAndEnrich(AppContext& app, int64_t id) {
  auto entry = app.library.GetMediaByID(id);
  if (!entry) return errorResult("not found");
  if (entry->Duration > 0) return enrichedResult(false);
  auto [meta, error] = ProbeFile(entry->FilePath);
  if (!error.empty()) return enrichedResult(false);
  app.library.EnrichMedia(id, meta);
  // The page gets the one entry that changed, before this answer.
  app.updates.entryChanged(id);
  app.updates.flush();
  return enrichedResult(true);
}

}  // namespace

void bindMedia(AppContext& app) {
  bindLater<std::string>(app.host, app.tasks, "probeFile", [](const std::string& path) {
    // On a failed probe the record still names the file, with the title
    // from its name and the type from its extension.
    auto [meta, error] = ProbeFile(path);
    std::string out;
    JsonWriter w(out, false);
    writeMediaMetadata(w, meta);
    return out;
  });
  bindLater<int64_t>(app.host, app.tasks, "probeAndEnrichMedia",
                     [&app](int64_t id) { return probeAndEnrich(app, id); });
  bindJson<std::string>(app.host, "getFileUrl",
                        [&app](const std::string& path) { return jsonString(app.media.urlFor(path)); });
  bindJson<>(app.host, "getMediaPort", [&app] { return std::to_string(app.media.port); });
  // The page builds thumbnail URLs itself; they need the run's token too.
  bindJson<>(app.host, "getMediaToken", [&app] { return jsonString(app.media.token); });
  bindLater<std::string>(app.host, app.tasks, "getThumbnail",
                         [](const std::string& path) { return jsonString(getThumbnailBase64(path)); });
  bindLater<std::string>(app.host, app.tasks, "findLyrics", [](const std::string& path) {
    auto [content, format] = FindLyricsFile(path);
    std::string out;
    JsonWriter w(out, false);
    w.beginObject();
    if (content.empty()) {
      w.member("found", false);
    } else {
      w.member("found", true).member("content", content).member("format", format);
    }
    w.endObject();
    return out;
  });
}

}  // namespace ostrel
