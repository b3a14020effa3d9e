// Playlists: listing, creating with the duplicate-name check, editing, M3U.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"

namespace ostrel {
namespace {

bool playlistNameTaken(Library& library, const std::string& name) {
  auto lists = library.GetPlaylists();
  if (!lists) return false;
  for (const PlaylistSummary& p : *lists)
    if (p.name == name) return true;  // exact: letter case counts, no trimming
  return false;
}

}  // namespace

void bindPlaylists(AppContext& app) {
  // Reads of the store run on the library queue (see bindings_queries.cpp).
  bindLater<>(app.host, app.libraryQueue, "getPlaylists",
              [&app] { return encodePlaylistSummaries(app.library.GetPlaylists()); });
  bindLater<std::string>(app.host, app.libraryQueue, "createPlaylist", [&app](std::string name) {
    if (name.empty()) name = "New Playlist";
    if (playlistNameTaken(app.library, name))
      return errorResult("A playlist with this name already exists");
    std::string out;
    JsonWriter(out, false).beginObject().member("id", app.library.CreatePlaylist(name)).endObject();
    return out;
  });
  // Renaming takes the name as given: no duplicate check, no default name.
  bindLater<int64_t, std::string>(app.host, app.libraryQueue, "renamePlaylist",
                                 [&app](int64_t id, const std::string& name) {
                                   app.library.RenamePlaylist(id, name);
                                   return okResult();
                                 });
  bindLater<int64_t>(app.host, app.libraryQueue, "deletePlaylist", [&app](int64_t id) {
    app.library.DeletePlaylist(id);
    return okResult();
  });
  bindLater<int64_t, int64_t>(app.host, app.libraryQueue, "addToPlaylist", [&app](int64_t pid, int64_t mid) {
    app.library.AddToPlaylist(pid, mid);
    return okResult();
  });
  bindLater<int64_t, int64_t>(app.host, app.libraryQueue, "removeFromPlaylist", [&app](int64_t pid, int64_t mid) {
    app.library.RemoveFromPlaylist(pid, mid);
    return okResult();
  });
  bindLater<int64_t>(app.host, app.libraryQueue, "getPlaylistTracks",
                     [&app](int64_t id) { return encodeMediaList(app.library.GetPlaylistTracks(id)); });
  bindLater<int64_t, std::vector<int64_t>>(
      app.host, app.libraryQueue, "reorderPlaylist", [&app](int64_t id, const std::vector<int64_t>& ids) {
        app.library.ReorderPlaylist(id, ids);
        return okResult();
      });
  bindLater<int64_t>(app.host, app.tasks, "exportPlaylistM3U",
                    [&app](int64_t id) { return jsonString(app.library.ExportPlaylistM3U8(id)); });
}

}  // namespace ostrel
