#pragma once
// The main window on GTK: the host's own GtkWindow without decoration, with
// native resizing along its left, right and bottom edges (the top belongs to
// the page), and the operations the page's title strip asks for.
//
// The end of the session reaches this process as SIGTERM or SIGHUP, which
// the application handles for every platform; GTK without a session-manager
// client reports nothing more, so the session-end handler is kept but not
// called here.

#include <memory>

#include "platform/webhost.h"
#include "platform/window.h"

namespace ostrel {

// `host` must be the WebKit host (its native handle is the GtkWindow) and
// must outlive the window object. Called on the window thread.
std::unique_ptr<MainWindow> createGtkMainWindow(WebHost& host);

}  // namespace ostrel
