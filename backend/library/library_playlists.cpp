// Playlists: named lists of entry ids, and their M3U text. Changing
// operations save even when the playlist id matches nothing.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "backend/library/library.h"
#include "backend/util/percent_encode.h"
#include "backend/util/time_stamp.h"

namespace ostrel {
namespace {

// The pointer leads into the vector itself, so it holds only while the caller keeps the lock and
// adds or erases no playlist.
Playlist* findPlaylist(std::vector<Playlist>& lists, int64_t id) {
  for (auto& p : lists)
    if (p.ID == id) return &p;
  return nullptr;
}

// "Earth, Wind" becomes "Earth\, Wind"; a CR LF pair becomes two spaces.
std::string escapeCommas(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ',') out += "\\,";
    else if (c == '\n' || c == '\r') out += ' ';  // a tag must not start a line of its own
    else out += c;
  }
  return out;
}

// A path holding a line break cannot stand on one M3U line as it is; it is
// written as a file URI with the unsafe bytes percent-encoded instead.
std::string m3uLocation(const std::string& path) {
  if (path.find_first_of("\r\n") == std::string::npos) return path;
  return fileUri(path);
}

// Drops the fraction, so 215.9 gives 215. NaN, infinities and values too near the limit of long
// long (about 9.22e18) give 0, because casting a value out of range is undefined.
long long wholeSeconds(double d) {
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
  return static_cast<long long>(d);
}

}  // namespace

int64_t Library::CreatePlaylist(const std::string& name) {
  int64_t id;
  {
    std::unique_lock lk(mu);
    Playlist p;
    // Taken under the exclusive lock, so two calls at once cannot get the same id; the copy in
    // `id` outlives the move of p.
    p.ID = id = NextPID++;
    p.Name = name;
    p.Created = nowStamp();
    p.Modified = nowStamp();
    Playlists.push_back(std::move(p));
    PlaylistsNull = false;
  }
  // Runs after the inner block has released the lock, as in the other changing methods here.
  changed();
  return id;
}

std::optional<std::vector<PlaylistSummary>> Library::GetPlaylists() {
  std::shared_lock lk(mu);
  // No playlists gives an absent list, which encodePlaylistSummaries writes as null, not [].
  if (Playlists.empty()) return std::nullopt;
  std::vector<PlaylistSummary> out;
  out.reserve(Playlists.size());
  for (const auto& p : Playlists)
    out.push_back({p.ID, p.Name, int64_t(p.TrackIDs.size()), p.TrackIDs, p.Created, p.Modified});
  return out;
}

void Library::RenamePlaylist(int64_t id, const std::string& name) {
  {
    std::unique_lock lk(mu);
    if (Playlist* p = findPlaylist(Playlists, id)) {
      p->Name = name;
      p->Modified = nowStamp();
    }
  }
  changed();
}

void Library::DeletePlaylist(int64_t id) {
  {
    std::unique_lock lk(mu);
    auto it = std::find_if(Playlists.begin(), Playlists.end(),
                           [&](const Playlist& p) { return p.ID == id; });
    if (it != Playlists.end()) Playlists.erase(it);
  }
  changed();
}

// The id is neither looked up nor checked for repeats, so a track can stand in a playlist more
// than once.
void Library::AddToPlaylist(int64_t playlistId, int64_t mediaId) {
  {
    std::unique_lock lk(mu);
    if (Playlist* p = findPlaylist(Playlists, playlistId)) {
      p->TrackIDs.push_back(mediaId);
      p->TrackIDsNull = false;
      p->Modified = nowStamp();
    }
  }
  changed();
}

void Library::RemoveFromPlaylist(int64_t playlistId, int64_t mediaId) {
  {
    std::unique_lock lk(mu);
    if (Playlist* p = findPlaylist(Playlists, playlistId)) {
      auto it = std::find(p->TrackIDs.begin(), p->TrackIDs.end(), mediaId);
      // Only the first occurrence goes: removing 5 from 5, 7, 5 leaves 7, 5. The Modified stamp is
      // renewed even when nothing matched.
      if (it != p->TrackIDs.end()) p->TrackIDs.erase(it);
      p->Modified = nowStamp();
    }
  }
  changed();
}

// Removes by position, which can tell repeated tracks apart where RemoveFromPlaylist cannot.
bool Library::RemoveFromPlaylistAt(int64_t playlistId, int64_t index) {
  {
    std::unique_lock lk(mu);
    Playlist* p = findPlaylist(Playlists, playlistId);
    // With three tracks the valid indexes are 0 to 2. A refusal returns before changed(), so
    // nothing is saved.
    if (!p || index < 0 || index >= static_cast<int64_t>(p->TrackIDs.size())) return false;
    p->TrackIDs.erase(p->TrackIDs.begin() + index);
    p->Modified = nowStamp();
  }
  changed();
  return true;
}

void Library::ReorderPlaylist(int64_t playlistId, const std::vector<int64_t>& trackIds) {
  {
    std::unique_lock lk(mu);
    if (Playlist* p = findPlaylist(Playlists, playlistId)) {
      // Replaces the list outright without comparing it to the old one, so ids can also be added
      // or dropped this way.
      p->TrackIDs = trackIds;
      p->TrackIDsNull = false;
      p->Modified = nowStamp();
    }
  }
  changed();
}

std::optional<std::vector<MediaFile>> Library::GetPlaylistTracks(int64_t playlistId) {
  std::shared_lock lk(mu);
  Playlist* p = findPlaylist(Playlists, playlistId);
  if (!p) return std::nullopt;
  std::vector<MediaFile> out;
  // Ids without an entry are skipped, so positions in the result can differ from those in
  // TrackIDs: if 9 is gone from 4, 9, 6, then 6 comes second here but keeps index 2 in the
  // playlist.
  for (int64_t id : p->TrackIDs)
    if (auto it = indexById.find(id); it) out.push_back(Media[*it].unpack());
  if (out.empty()) return std::nullopt;
  return out;
}

std::string Library::ExportPlaylistM3U8(int64_t playlistId) {
  std::shared_lock lk(mu);
  Playlist* p = findPlaylist(Playlists, playlistId);
  // An unknown playlist gives empty text, while a known one without tracks still gives the #EXTM3U
  // header.
  if (!p) return {};
  std::string out = "#EXTM3U";
  for (int64_t id : p->TrackIDs) {
    auto it = indexById.find(id);
    if (!it) continue;
    const MediaFile m = Media[*it].unpack();
    // Each line brings its own leading break, so the text ends without one. Artist "A, B", title
    // "C" and 215.9 seconds give "#EXTINF:215,A\, B - C".
    out += "\n#EXTINF:" + std::to_string(wholeSeconds(m.Duration)) + "," +
           escapeCommas(m.Artist) + " - " + escapeCommas(m.Title);
    out += "\n" + m3uLocation(m.FilePath);
  }
  return out;
}

}  // namespace ostrel
