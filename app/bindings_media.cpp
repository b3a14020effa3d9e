// Media details and the ways the page reaches a file: probe, media URLs and
// token, thumbnails as data URLs, lyrics beside the file.

#include "app/binding_args.h"
#include "app/bindings.h"
#include "app/thumbnail_data_url.h"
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

std::string probeAndEnrich(Library& library, int64_t id) {
  auto entry = library.GetMediaByID(id);
  if (!entry) return errorResult("not found");
  if (entry->Duration > 0) return enrichedResult(false);
  auto [meta, error] = ProbeFile(entry->FilePath);
  if (!error.empty()) return enrichedResult(false);
  library.EnrichMedia(id, meta);
  return enrichedResult(true);
}

}  // namespace

void bindMedia(AppContext& app) {
  bindJson<std::string>(app.host, "probeFile", [](const std::string& path) {
    // On a failed probe the record still names the file, with the title
    // from its name and the type from its extension.
    auto [meta, error] = ProbeFile(path);
    std::string out;
    JsonWriter w(out, false);
    writeMediaMetadata(w, meta);
    return out;
  });
  bindJson<int64_t>(app.host, "probeAndEnrichMedia",
                    [&app](int64_t id) { return probeAndEnrich(app.library, id); });
  bindJson<std::string>(app.host, "getFileUrl",
                        [&app](const std::string& path) { return jsonString(app.media.urlFor(path)); });
  bindJson<>(app.host, "getMediaPort", [&app] { return std::to_string(app.media.port); });
  // The page builds thumbnail URLs itself; they need the run's token too.
  bindJson<>(app.host, "getMediaToken", [&app] { return jsonString(app.media.token); });
  bindJson<std::string>(app.host, "getThumbnail",
                        [](const std::string& path) { return jsonString(getThumbnailBase64(path)); });
  bindJson<std::string>(app.host, "findLyrics", [](const std::string& path) {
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
