#pragma once
// Start-up's shell registration: the desktop entry for the running
// executable, with the embedded icon. Only the windowed player registers;
// the bridge would offer itself as the program that opens media files.

namespace ostrel {

void registerDesktopEntry();

}  // namespace ostrel
