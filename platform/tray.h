#pragma once
// The notification-area icon with its small menu: "Open Ostrel Media
// Player", the transport ("Play/Pause", "Previous", "Next") and "Quit". One implementation per platform
// (platform/linux: an Ayatana AppIndicator on the StatusNotifier tray).
//
// The icon may be accepted by nobody: a desktop without a StatusNotifier
// host (or a virtual X server) shows no tray. `shownChanged(true)` is
// therefore reported only once a host really shows the icon, and
// `shownChanged(false)` when it stops showing it (host gone, icon removed).
//
// Threading: create, remove and every callback on the window thread.

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

struct TrayActions {
  std::function<void()> open;                     // "Open Ostrel Media Player"
  std::function<void()> quit;                     // "Quit"
  std::function<void(bool shown)> shownChanged;   // see above
  std::function<void()> playPause;                // "Play/Pause"
  std::function<void()> previous;                 // "Previous"
  std::function<void()> next;                     // "Next"
};

class Tray {
 public:
  virtual ~Tray() = default;
  // Whether a tray host shows the icon right now.
  virtual bool shown() const = 0;
  // Takes the icon away for good (reports shownChanged(false) if it was shown).
  virtual void remove() = 0;
};

// `iconFile` is an image file (an .ico is fine) for the icon; an empty or
// unreadable one leaves the host's generic icon. Null when the platform has
// no tray facility at all.
std::unique_ptr<Tray> createTray(const std::string& iconFile, TrayActions actions);

}  // namespace ostrel
