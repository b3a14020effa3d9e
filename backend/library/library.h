#pragma once
// The library store: every media entry and playlist the user has, kept in
// memory behind one reader-writer lock and persisted as library.json.
//
// Lock rule: every public method takes `mu` itself (read lock for queries,
// write lock for changes) and never calls another locking method while
// holding it. Changing methods release the write lock before they report
// the change (see SetChangeListener).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include "backend/library/media_file.h"
#include "backend/library/entry_index.h"
#include "backend/library/packed_media.h"
#include "backend/media/media_metadata.h"

#include "backend/util/media_kinds.h"

namespace ostrel {

struct RestoredEntry;  // library_restore.h
struct RestoreCount;

struct Playlist {
  int64_t ID = 0;
  std::string Name;
  std::vector<int64_t> TrackIDs;
  bool TrackIDsNull = false;  // written as null (a list rebuilt with nothing left)
  std::string Created;
  std::string Modified;
};

// The result of probing one file (see media/probe.h); same keys as MediaFile.

// One row of GetPlaylists().
struct PlaylistSummary {
  int64_t id = 0;
  std::string name;
  int64_t tracks = 0;
  std::vector<int64_t> trackIds;
  std::string created;
  std::string modified;
};

class Library {
 public:
  // ---- store (library_store.cpp) ----
  // Loads library.json from `path` (libraryPath() when empty). Never fails:
  // an unreadable file yields an empty store, and is set aside before the
  // first save overwrites it.
  static std::unique_ptr<Library> NewLibrary(const std::string& path = {});
  // The same load into an empty store that may already be shared: it holds
  // the write lock throughout, so a reader that comes early waits for the
  // whole store. `locked`, when given, is called once the lock is held (a
  // load on another thread can tell its starter that readers now wait).
  // Call once, before any change.
  void Load(const std::string& path = {}, const std::function<void()>& locked = {});
  // Writes the whole store and replaces the file atomically. It goes as
  // SaveUnlessReshaped does; when the list of entries was reshaped
  // meanwhile, the store is encoded again whole under the read lock and
  // written with no lock held. Saves never overlap. Empty on success, else
  // why the file was not written.
  std::string Save();
  // The same for the background saver, without keeping changes waiting for
  // the whole encoding: it copies the entries a step at a time under the
  // read lock and encodes them, and writes them a megabyte at a time, with
  // no lock held, so a change waits for one short copy at most. When the
  // list of entries was reshaped meanwhile (an entry added or removed)
  // nothing is written and the answer is empty: the change that did it has
  // its own save coming. Changes to entries' fields may land on either side
  // of a step; those too are followed by a save of their own.
  std::optional<std::string> SaveUnlessReshaped();
  // Who hears of every change (once the change is done and its lock is
  // released). The host's background saver listens; without a listener each
  // change saves at once. Set before the store is shared.
  void SetChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }
  // Where a newly added file's thumbnail is kept (the thumbnail cache);
  // set before the store is shared. Without it entries start without one.
  void SetThumbnailSource(std::function<std::string(const std::string&)> source) {
    thumbnailSource_ = std::move(source);
  }
  bool reconcileMediaTypes();  // no lock: runs before the store is shared
  // What the load found when the file was not taken whole.
  struct Damage {
    size_t recovered = 0;  // entries kept in the store
    size_t leftOut = 0;    // entries of the wrong shape, or duplicates, or past the damage
    std::string keptAs;    // where the file now is; empty when it could not be moved
  };
  // Called once after Load, before the store is changed: when the file was
  // not taken whole, moves it aside now (rather than at the first save) and
  // writes what was recovered in its place, so the recovered entries outlive
  // a crash and the user can be told where the original is. nullopt when
  // the file was whole or missing.
  std::optional<Damage> KeepDamagedFileAside();
  const std::string& FilePath() const { return filePath_; }

  // ---- scanning and intake (library_scan.cpp, library_intake.cpp) ----
  std::pair<int64_t, std::string> ScanDirectoryFast(const std::string& root);
  int64_t AddSingleFile(const std::string& path);
  void RemoveMediaByID(int64_t id);
  void ClearLibrary();
  // A file (or a folder, with every entry below it) moved on disk: the
  // entries follow it and keep their id, plays, favourite and playlist
  // places. A target path that already has an entry is left alone. Does not
  // save (the caller arranges a debounced save). Returns the moved entries.
  std::vector<MediaFile> MoveMediaPaths(const std::string& from, const std::string& to);
  // Copies of the entries at these paths (those that exist).
  std::vector<MediaFile> GetMediaByPaths(const std::vector<std::string>& paths);
  // Puts removed entries back as they were (library_restore.cpp): each
  // keeps its id and every field, goes back to its place in id order when
  // the store is in id order (else to the end), and back into each playlist
  // that still exists at its recorded position (clamped; places within one
  // playlist are taken lowest first). An entry whose id or path is taken
  // now is skipped with its places. Keeps the next id above the ids
  // restored. The caller has checked the paths.
  RestoreCount RestoreEntries(std::vector<RestoredEntry> entries);

  // ---- queries and play statistics (library_queries.cpp) ----
  // A list result that is std::nullopt is "absent" (null to the page);
  // an empty vector is [].
  std::optional<std::vector<MediaFile>> GetAllMedia();
  std::optional<std::vector<MediaFile>> GetMediaByType(const std::string& type);
  std::optional<std::vector<MediaFile>> GetMediaByArtist(const std::string& name);
  std::optional<std::vector<MediaFile>> GetMediaByAlbum(const std::string& name);
  std::optional<std::vector<MediaFile>> GetMediaByGenre(const std::string& name);
  std::optional<std::vector<MediaFile>> SearchMedia(const std::string& query);
  std::optional<std::vector<std::string>> GetArtists();
  std::optional<std::vector<std::string>> GetAlbums();
  std::optional<std::vector<std::string>> GetGenres();
  std::optional<std::vector<MediaFile>> GetRecentlyAdded(int64_t limit);
  std::optional<std::vector<MediaFile>> GetRecentlyPlayed(int64_t limit);
  std::optional<std::vector<MediaFile>> GetMostPlayed(int64_t limit);
  std::optional<std::vector<MediaFile>> GetFavorites();
  std::optional<MediaFile> GetMediaByID(int64_t id);
  // Whether any of these paths is an entry's (one look in the path index each).
  bool HasAnyMediaPath(std::span<const std::string> paths);
  // The first `count` entries of the library view in the order the page
  // sorts it by `field` ("title", "artist", "album", "duration", "playCount",
  // else date added) and `dir` ("asc", else descending), ties in store
  // order; plus the recently played entries the view's top row shows. Lets
  // the page draw its first screen before the whole library reaches it.
  struct Head {
    int64_t total = 0;
    std::vector<MediaFile> entries;
  };
  Head GetLibraryHead(const std::string& field, const std::string& dir, size_t count);
  // Ids of every entry in store order, and copies of the entries with these
  // ids that still exist (for sending the library in pieces).
  std::vector<int64_t> AllMediaIDs();
  std::vector<MediaFile> GetMediaByIDs(std::span<const int64_t> ids);
  // Shows every entry that is in the store when the call starts, in store
  // order, a few hundred at a time: each step is copied under the read lock
  // and handed to `visit` with no lock held. A walk over the whole library
  // (availability, thumbnails) thus never holds a copy of all of it, and a
  // change waits for one short copy at most. Entries removed meanwhile are
  // passed over; entries added meanwhile are not shown.
  void VisitMediaInSteps(const std::function<void(std::span<const MediaFile>)>& visit);
  // The id the next new entry gets, and the ids of entries at or above one
  // (to tell what a scan added).
  int64_t NextMediaID();
  std::vector<int64_t> MediaIDsFrom(int64_t firstId);
  void RecordPlay(int64_t id);
  void ToggleFavorite(int64_t id);
  void SetThumbnail(const std::string& filePath, const std::string& thumbPath);

  // ---- playlists (library_playlists.cpp) ----
  int64_t CreatePlaylist(const std::string& name);
  std::optional<std::vector<PlaylistSummary>> GetPlaylists();
  void RenamePlaylist(int64_t id, const std::string& name);
  void DeletePlaylist(int64_t id);
  void AddToPlaylist(int64_t playlistId, int64_t mediaId);
  void RemoveFromPlaylist(int64_t playlistId, int64_t mediaId);
  // Removes the track at `index` (0-based, as stored); false when there is
  // no such playlist or position.
  bool RemoveFromPlaylistAt(int64_t playlistId, int64_t index);
  std::optional<std::vector<MediaFile>> GetPlaylistTracks(int64_t playlistId);
  void ReorderPlaylist(int64_t playlistId, const std::vector<int64_t>& trackIds);
  std::string ExportPlaylistM3U8(int64_t playlistId);

  // ---- probe results (library_enrich.cpp) ----
  void EnrichMedia(int64_t id, const MediaMetadata& meta);
  // Merges many results by the same rules under one hold of the write lock,
  // matching entries by path; results whose path has no entry (any more)
  // are passed over. Does not save: the caller arranges a debounced save.
  // Returns copies of the entries that changed.
  std::vector<MediaFile> EnrichMediaBatch(const std::vector<MediaMetadata>& results);

  // ---- stored state; guarded by mu ----
  std::shared_mutex mu;
  std::vector<PackedMedia> Media;  // packed: unpack() for a copy, view() to read in place
  bool MediaNull = true;  // list never created: written as null
  std::vector<Playlist> Playlists;
  bool PlaylistsNull = true;
  int64_t NextID = 1;
  int64_t NextPID = 1;
  // Entries of the file that the load left out (wrong shape, duplicates);
  // the decoders count them.
  size_t LeftOut = 0;

  // Lookup indexes kept in step with Media by every changing operation
  // (callers hold the write lock). Position of an entry by id / by path.
  EntryIndex<IdKey> indexById{Media};
  EntryIndex<PathKey> indexByPath{Media};
  // Both also count a reshaping of Media (SaveUnlessReshaped).
  void rebuildIndexes();              // O(n); after removals or load
  // The same after a load: an entry whose id or path an earlier entry
  // holds already is dropped and counted in LeftOut. False when one was.
  bool indexLoadedEntries();
  // Changes the entry at `position` through a MediaFile (the caller holds
  // the write lock; the id and the path must stay, or the caller mends the
  // indexes). False, and the entry left as it is, when nothing changed.
  template <class Change>
  bool changeEntry(size_t position, Change change) {
    MediaFile m = Media[position].unpack();
    const MediaFile before = m;
    change(m);
    if (m == before) return false;
    Media[position] = PackedMedia(m);
    return true;
  }
  void indexAppended(size_t position);  // after push_back of Media[position]

 private:
  void changed();
  void keepCountersAboveIds();  // under the write lock, after a load

  std::string filePath_;
  std::function<void()> changeListener_;
  std::function<std::string(const std::string&)> thumbnailSource_;
  std::string readyToWrite();
  std::atomic<uint64_t> reshapes_{0};  // bumped under the write lock
  std::mutex saveMu_;              // one save at a time; guards setAsidePending_
  std::string setAsidePending_;  // unreadable file to keep before the first save
};

// Full path of library.json: $HOME/OstrelMediaPlayer/library.json.
std::string libraryPath();


}  // namespace ostrel
