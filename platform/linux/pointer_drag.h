#pragma once
// Window moves and resizes that the page asks for through a binding, a
// moment after its own mouse-down.

#include <gtk/gtk.h>

namespace ostrel::gtkhost {

// Whether the primary mouse button is down right now. By the time the
// page's request arrives the button may be up again, and a move loop
// started then would follow the pointer unasked.
bool primaryButtonDown(GtkWindow* window);

// The pointer's place on the screen.
void pointerOnScreen(GtkWindow* window, int* x, int* y);

// The window manager's move loop under the pointer, only while the primary
// button is held; `time` is the press's time stamp (or GDK_CURRENT_TIME).
void beginMoveUnderPointer(GtkWindow* window, guint32 time);

}  // namespace ostrel::gtkhost
