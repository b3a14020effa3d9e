#pragma once
// The web-view host on Linux: a GTK 3 window holding one WebKitGTK view.
//
// - Bound names reach the page through one script-message handler and a
//   user script injected at document start into the top frame (see
//   bridge_glue.h). Only messages that carry this run's key, while the view
//   shows the page we loaded, are answered; all others are ignored.
// - Bound calls run on the GTK main thread one at a time, in call order;
//   a call that arrives while a binding runs (for example during a dialog's
//   nested loop) waits its turn. Posted work waits too, and otherwise runs
//   on the main thread in posting order.
// - Developer tools and the default context menu are off, media may start
//   without a user gesture, and the view never leaves its page: links and
//   new-window requests open in the user's browser, blob:/data: links are
//   downloads.
// - The window is created hidden and shown by the first navigate(),
//   setHtml() or run(), so a process that ends before that never flashes
//   a window.
//
// All names must be bound before the page is loaded; a name bound later
// exists from the next load on.

#include <memory>

#include "platform/webhost.h"

namespace ostrel {

// Null when GTK cannot start (no display) or the view cannot be made.
// Called on the thread that will be the window thread.
std::unique_ptr<WebHost> createWebKitHost(const WebHostOptions& options);

}  // namespace ostrel
