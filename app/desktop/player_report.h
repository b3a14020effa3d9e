#pragma once
// Between the page and the desktop's media controls: the page's report of
// what plays (JSON text from the pushPlayerState binding) read into a
// PlayerState, and the controls' commands turned into page scripts.

#include <optional>
#include <string>
#include <string_view>

#include "platform/media_controls.h"

namespace ostrel {

// The page's report: {"status": "Playing"|"Paused"|"Stopped", "id", "title",
// "artist", "album", "thumbnail" (a thumbnail file path), "duration",
// "position", "volume", "shuffle", "loop": "None"|"Track"|"Playlist",
// "canNext", "canPrevious"}. Missing or mistyped keys keep the defaults;
// nullopt when the text is not a JSON object. The thumbnail becomes a
// file:// art URL when it is an absolute path.
std::optional<PlayerState> readPlayerReport(std::string_view json);

// window.onMediaControl("<command>"[,value]) for the commands the page
// carries out; nullopt for Raise and Quit, which the host handles itself.
std::optional<std::string> mediaRequestScript(const MediaRequest& request);

}  // namespace ostrel
