#pragma once
// The web-view host on Linux: a GTK 3 window holding one WebKitGTK view.
//
// - The page's calls arrive through one script-message handler ("ostrel");
//   the bridge core's glue is injected at document start into the top
//   frame. Only messages from the page we loaded reach the core, which
//   checks the run's key.
// - Posted work runs on the GTK main thread in posting order.
// - Developer tools and the default context menu are off, media may start
//   without a user gesture, and the view never leaves its page: links and
//   new-window requests open in the user's browser, blob:/data: links are
//   downloads.
// - The window is created hidden and shown by the first navigate(),
//   setHtml() or run(), so a process that ends before that never flashes
//   a window.
//
// The glue must be set before the page is loaded; a later glue takes
// effect from the next load on.

#include <memory>

#include "platform/webhost.h"

namespace ostrel {

// Null when GTK cannot start (no display) or the view cannot be made.
// Called on the thread that will be the window thread.
std::unique_ptr<WebHost> createWebKitHost(const WebHostOptions& options);

}  // namespace ostrel
