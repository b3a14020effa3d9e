#pragma once
// The settings and guards of the main view: what the page may do and where
// the view may go. Called on the main thread, once, right after the view was
// made.

#include <string>

#include <webkit2/webkit2.h>

namespace ostrel::gtkhost {

// Developer tools only when asked; no default context menu; media may start
// without a user gesture; no script-opened windows. The view may show only
// `*pageUri` (read at each decision, so navigate() can change it): links and
// new-window requests for http, https and mailto open in the user's browser
// when the user asked for them, blob: and data: links become downloads, and
// everything else is refused.
void configureView(WebKitWebView* view, bool devTools, const std::string* pageUri);

// Redraws only the parts of a frame that changed. The engine composites
// every frame whole by default; without a GPU (software GL) that is the
// bulk of the CPU a playing track costs, when all that changed is the seek
// bar and a time label. (configureView does this for the player's views.)
void compositeOnlyDamage(WebKitSettings* s);

// Without a GPU (gpuAvailable, render_mode.h) the engine would paint the
// page through software GL; it paints with its CPU rasterizer instead, which
// is several times quicker there. And GTK draws each frame of the window in
// its own memory and hands it over whole (GDK_RENDERING=image), instead of
// in an X pixmap that the X server blends in software: that cost the server
// a third of a core while a track played, and held the window thread (and
// every call from the page) waiting for it on each frame. A choice made in
// the environment is kept. Call before GTK is initialised: GTK reads its
// choice then, and the first web view's process inherits the engine's.
void paintOnCpuWithoutGpu();
// The same with the GPU question answered (`gpu`).
void paintOnCpuWithoutGpu(bool gpu);

// True when `uri` is `page` or `page` followed by a fragment.
bool isSameDocument(const std::string& uri, const std::string& page);

// http, https and mailto: what we hand to the user's browser.
bool isExternalScheme(const std::string& uri);

}  // namespace ostrel::gtkhost
