#pragma once
// A small always-on-top window around a web view, as the mini player uses:
// no frame, fixed size, no taskbar or pager entry, does not take the focus
// when it appears, and placed 16 pixels from the primary display's work
// area's bottom-right corner. One implementation per platform
// (platform/linux: GTK).
//
// Threading: everything on the window thread.

#include <functional>
#include <memory>

#include "platform/webhost.h"

namespace ostrel {

class FloatingWindow {
 public:
  virtual ~FloatingWindow() = default;
  // Shows the window at the top of the always-on-top windows and restores
  // it when minimised, without moving or sizing it.
  virtual void raise() = 0;
  // Starts the window manager's move loop under the pointer, when the
  // primary button is still held (the page asks after its own press).
  virtual void beginDrag() = 0;
  // Hides the window at once and destroys it right after the running call.
  virtual void close() = 0;
  // Called once when the window is gone, whoever closed it (close(), the
  // window manager, the end of the program); posted, so the handler may
  // destroy the web view and this object.
  virtual void setClosedHandler(std::function<void()> handler) = 0;
  virtual bool isOpen() const = 0;
};

// Styles and places the host's window; null when it has none.
std::unique_ptr<FloatingWindow> makeFloatingWindow(WebHost& host, int width, int height);

}  // namespace ostrel
