#pragma once
// The main window opens where the user left it: its normal size and place
// and its maximised state live in the settings (windowWidth, windowHeight,
// windowX, windowY, isMaximized). The window reports each change it settles
// on; the settings file is written on a worker, never on the window thread.

#include "app/tasks/tasks.h"
#include "backend/settings/settings.h"
#include "platform/window.h"

namespace ostrel {

// The geometry the settings remember; none when they still hold the
// default size and place (or no size), i.e. the window was never placed.
std::optional<WindowGeometry> savedWindowGeometry(const Settings& s);
void storeWindowGeometry(const WindowGeometry& g, Settings& s);

// Before the window is first shown: place it from the settings and start
// remembering where the user puts it. Called on the window thread.
void restoreWindowAndRemember(MainWindow& window, Tasks& tasks, SettingsStore& settings);

// The page sends its whole settings record back on every change, with the
// window fields as they were when it started; the window's own fields win.
void keepWindowFields(const Settings& current, Settings& incoming);

}  // namespace ostrel
