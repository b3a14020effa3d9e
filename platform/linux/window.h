#pragma once
// The main window on GTK: the host's own GtkWindow without decoration, with
// native resizing along its left, right and bottom edges (the top belongs to
// the page), and the operations the page's title strip asks for.
//
// SIGTERM, SIGHUP and SIGINT count as the end of the session: the session-end
// handler runs (it saves), then the host's loop ends.

#include <memory>

#include "platform/webhost.h"
#include "platform/window.h"

namespace ostrel {

// `host` must be the WebKit host (its native handle is the GtkWindow) and
// must outlive the window object. Called on the window thread.
std::unique_ptr<MainWindow> createGtkMainWindow(WebHost& host);

}  // namespace ostrel
