// Reading the library, play statistics and the favourite mark.

#include <algorithm>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/library/head_file.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"

namespace ostrel {
namespace {

constexpr int64_t kListLimit = 50;
// More than any window shows at once.
constexpr int64_t kHeadLimit = 1000;

// Queries of the store run on the library queue, in call order with the
// changes the page asked for before them, and never on the window thread:
// they wait for the store while it loads, and walk all of it.

// Binds a query without arguments that answers a list of entries.
template <typename Q>
void bindMediaList(AppContext& app, const std::string& name, Q query) {
  bindLater<>(app.host, app.libraryQueue, name,
              [&app, query] { return encodeMediaList(query(app.library)); });
}

// Binds a query with one text argument that answers a list of entries.
template <typename Q>
void bindMediaListBy(AppContext& app, const std::string& name, Q query) {
  bindLater<std::string>(app.host, app.libraryQueue, name, [&app, query](const std::string& text) {
    return encodeMediaList(query(app.library, text));
  });
}

}  // namespace

void bindQueries(AppContext& app) {
  bindMediaList(app, "getLibrary", [](Library& l) { return l.GetAllMedia(); });
  bindMediaListBy(app, "getMediaByType", [](Library& l, auto& t) { return l.GetMediaByType(t); });
  bindMediaListBy(app, "getMediaByArtist",
                  [](Library& l, auto& t) { return l.GetMediaByArtist(t); });
  bindMediaListBy(app, "getMediaByAlbum", [](Library& l, auto& t) { return l.GetMediaByAlbum(t); });
  bindMediaListBy(app, "getMediaByGenre", [](Library& l, auto& t) { return l.GetMediaByGenre(t); });
  bindLater<>(app.host, app.libraryQueue, "getArtists",
              [&app] { return encodeStringList(app.library.GetArtists()); });
  bindLater<>(app.host, app.libraryQueue, "getAlbums",
              [&app] { return encodeStringList(app.library.GetAlbums()); });
  bindLater<>(app.host, app.libraryQueue, "getGenres",
              [&app] { return encodeStringList(app.library.GetGenres()); });
  bindMediaListBy(app, "searchMedia", [](Library& l, auto& q) { return l.SearchMedia(q); });
  bindMediaList(app, "getRecentlyAdded", [](Library& l) { return l.GetRecentlyAdded(kListLimit); });
  bindMediaList(app, "getRecentlyPlayed",
                [](Library& l) { return l.GetRecentlyPlayed(kListLimit); });
  bindMediaList(app, "getMostPlayed", [](Library& l) { return l.GetMostPlayed(kListLimit); });
  bindMediaList(app, "getFavorites", [](Library& l) { return l.GetFavorites(); });
  // The first screen of the library view: the one kept at the end of the
  // last session while it still fits library.json, else picked in the store
  // once it has loaded. The rest comes over the media server's /library.
  bindLater<std::string, std::string, int64_t>(
      app.host, app.tasks, "getLibraryHead",
      [&app](const std::string& field, const std::string& dir, int64_t count) {
        const size_t wanted = static_cast<size_t>(std::clamp<int64_t>(count, 0, kHeadLimit));
        if (auto kept = readHeadFile(libraryHeadPath(), libraryPath(), {field, dir, wanted}))
          return std::move(*kept);
        return encodeLibraryHead(app.library.GetLibraryHead(field, dir, wanted));
      });

  bindLater<int64_t>(app.host, app.libraryQueue, "toggleFavorite", [&app](int64_t id) {
    app.library.ToggleFavorite(id);
    auto entry = app.library.GetMediaByID(id);
    std::string out;
    JsonWriter(out, false)
        .beginObject()
        .member("ok", true)
        .member("favorite", entry ? entry->Favorite : false)
        .endObject();
    return out;
  });
  bindLater<int64_t>(app.host, app.libraryQueue, "removeFromLibrary", [&app](int64_t id) {
    app.library.RemoveMediaByID(id);
    return okResult();
  });
  bindLater<>(app.host, app.libraryQueue, "clearLibrary", [&app] {
    app.library.ClearLibrary();
    return okResult();
  });
  bindLater<int64_t>(app.host, app.libraryQueue, "recordPlay", [&app](int64_t id) {
    app.library.RecordPlay(id);
    auto entry = app.library.GetMediaByID(id);
    std::string out;
    JsonWriter(out, false)
        .beginObject()
        .member("ok", true)
        .member("id", id)
        .member("lastPlayed", entry ? entry->LastPlayed : std::string())
        .member("playCount", entry ? entry->PlayCount : int64_t(0))
        .endObject();
    return out;
  });
}

}  // namespace ostrel
