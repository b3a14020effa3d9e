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

// Probes name the file's thumbnail too, as the cache keeps it.
ProbeOptions probeOptions(AppContext& app) {
  ProbeOptions options;
  options.thumbnailFor = [&app](const std::string& path) { return app.thumbnails.getOrCreate(path); };
  return options;
}

std::string probeAndEnrich(AppContext& app, int64_t id) {
  auto entry = app.library.GetMediaByID(id);
  if (!entry) return errorResult("not found");
  if (entry->Duration > 0) return enrichedResult(false);
  auto [meta, error] = ProbeFile(entry->FilePath, probeOptions(app));
  if (!error.empty()) return enrichedResult(false);
  app.library.EnrichMedia(id, meta);
  // The page gets the one entry that changed, before this answer.
  app.updates.entryChanged(id);
  app.updates.flush();
  return enrichedResult(true);
}

}  // namespace

void bindMedia(AppContext& app) {
  bindLater<std::string>(app.host, app.tasks, "probeFile", [&app](const std::string& path) {
    // On a failed probe the record still names the file, with the title
    // from its name and the type from its extension.
    auto [meta, error] = ProbeFile(path, probeOptions(app));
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
  // Through the thumbnail cache: one extraction per file however often it
  // is asked for, and no pool thread waits for it.
  bindAnswerLater<std::string>(
      app.host, app.tasks, "getThumbnail", [&app](const std::string& path, auto answer) {
        thumbnailDataUrl(app.thumbnails, path,
                         [answer](const std::string& url) { answer(jsonString(url)); });
      });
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
