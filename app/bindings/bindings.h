#pragma once
// The functions bound into the page, one file per group. bindAll binds them
// all before the page is loaded, so every name exists when its script starts.
// Every bound function runs on the window thread, one call at a time; a
// failure becomes a value in its answer, never a rejection (only bad
// arguments reject).

#include <memory>
#include <string>
#include <string_view>

#include "app/bindings/app_context.h"
#include "app/library/library_upkeep.h"

namespace ostrel {

void bindAll(AppContext& app);

void bindWindow(AppContext& app);     // win_*
void bindFiles(AppContext& app);      // openFile, openFolder, scanLibrary, addFileToLibrary
void bindQueries(AppContext& app);    // getLibrary ... getFavorites, toggleFavorite, recordPlay, ...
void bindMedia(AppContext& app);      // probe, URLs, thumbnails, lyrics
void bindPlaylists(AppContext& app);  // getPlaylists ... exportPlaylistM3U
void bindSettings(AppContext& app);   // getSettings, saveSettings
void bindSystem(AppContext& app);     // uiReady, hand-offs to the desktop, version
void bindPlayer(AppContext& app);     // native*: the in-process audio player and its progress hook
void bindAudioVideo(AppContext& app); // getAudioOutput, saveLyricsFile
void bindLibraryFolders(AppContext& app);  // getLibraryFolders, removeLibraryFolder
void bindRestore(AppContext& app);         // restoreEntries: undo of removals
void bindTextFiles(AppContext& app);       // saveTextFile, openTextFile

// Called once at start-up, after bindAll and the thumbnail hook: starts the
// library's upkeep (its start-up catch-up once the page is ready), sets
// app.libraryGrew and binds getUnavailableMedia. The
// caller owns the upkeep (see library_upkeep.h for its end).
std::unique_ptr<LibraryUpkeep> startLibraryUpkeep(AppContext& app);

// Result maps of the three recurring shapes.
std::string okResult();                         // {"ok":true}
std::string errorResult(std::string_view text);  // {"error":"..."}
std::string asyncResult();                      // {"async":true}
inline const std::string kNullResult = "null";  // a function without a result

// The filters of the file chooser: "Media Files" first, then "All Files".
std::vector<FileFilter> mediaFileFilters();

}  // namespace ostrel
