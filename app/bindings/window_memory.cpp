#include "app/bindings/window_memory.h"

namespace ostrel {

std::optional<WindowGeometry> savedWindowGeometry(const Settings& s) {
  // The default record holds a size at 0,0 that no window ever had: a
  // first start (or a file the page wrote before the window ever moved)
  // opens centred, not in the corner.
  const Settings d = DefaultSettings();
  const bool untouched = s.WindowX == d.WindowX && s.WindowY == d.WindowY &&
                         s.WindowWidth == d.WindowWidth && s.WindowHeight == d.WindowHeight;
  if (untouched || s.WindowWidth <= 0 || s.WindowHeight <= 0) {
    if (!s.IsMaximized) return std::nullopt;
    return WindowGeometry{{}, true};  // placed like a first start, then maximised
  }
  return WindowGeometry{{s.WindowX, s.WindowY, s.WindowWidth, s.WindowHeight}, s.IsMaximized};
}

void storeWindowGeometry(const WindowGeometry& g, Settings& s) {
  s.WindowX = g.rect.x;
  s.WindowY = g.rect.y;
  s.WindowWidth = g.rect.width;
  s.WindowHeight = g.rect.height;
  s.IsMaximized = g.maximized;
}

void restoreWindowAndRemember(MainWindow& window, Tasks& tasks, SettingsStore& settings) {
  window.restoreGeometry(savedWindowGeometry(settings.get()));
  window.setGeometryHandler([&tasks, &settings](const WindowGeometry& g) {
    tasks.run([g, &settings] { settings.update([&g](Settings& s) { storeWindowGeometry(g, s); }); });
  });
}

void keepWindowFields(const Settings& current, Settings& incoming) {
  incoming.WindowX = current.WindowX;
  incoming.WindowY = current.WindowY;
  incoming.WindowWidth = current.WindowWidth;
  incoming.WindowHeight = current.WindowHeight;
  incoming.IsMaximized = current.IsMaximized;
}

}  // namespace ostrel
