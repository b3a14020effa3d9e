// Playlists: listing, creating with the duplicate-name check, editing, M3U.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"
#include "backend/util/atomic_file.h"

namespace ostrel {
namespace {

bool playlistNameTaken(Library& library, const std::string& name) {
  auto lists = library.GetPlaylists();
  if (!lists) return false;
  for (const PlaylistSummary& p : *lists)
    if (p.name == name) return true;  // exact: letter case counts, no trimming
  return false;
}

// "<playlist>.m3u", with what a file name cannot hold replaced.
std::string m3uFileName(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  if (name.empty() || name == "." || name == "..") name = "Playlist";
  return name + ".m3u";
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
  // By position, so the row the user picked goes even when the same entry
  // is in the playlist more than once.
  bindLater<int64_t, int64_t>(app.host, app.libraryQueue, "removeFromPlaylistAt",
                              [&app](int64_t pid, int64_t index) {
                                std::string out;
                                JsonWriter(out, false)
                                    .beginObject()
                                    .member("ok", app.library.RemoveFromPlaylistAt(pid, index))
                                    .endObject();
                                return out;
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
  // The file chooser runs on the window thread (it is modal over the
  // window); the playlist is written on the pool once a file is chosen.
  app.host.bind("savePlaylistM3U", [&app](const std::string& argsJson, BindingReply reply) {
    auto args = decodeArgsOrReject<int64_t, std::string>("savePlaylistM3U", argsJson, reply);
    if (!args) return;
    const int64_t id = std::get<0>(*args);
    const std::string path = app.dialogs.chooseSaveFile(
        "Export as M3U", m3uFileName(std::get<1>(*args)), {{"M3U Playlists", {"*.m3u", "*.m3u8"}}});
    if (path.empty()) return reply.resolve(R"({"cancelled":true})");
    app.tasks.run([&app, id, path, reply = std::move(reply)] {
      const std::string error = writeFileAtomic(path, app.library.ExportPlaylistM3U8(id) + "\n");
      if (!error.empty()) return reply.resolve(errorResult(error));
      std::string out;
      JsonWriter(out, false).beginObject().member("ok", true).member("path", path).endObject();
      reply.resolve(out);
    });
  });
}

}  // namespace ostrel
