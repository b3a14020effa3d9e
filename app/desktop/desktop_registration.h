#pragma once
// Start-up's shell registration: the desktop entry for the running
// executable, with the embedded icon, when it runs from a build folder (an
// installed prefix carries its own entry). Only the windowed player registers;
// the bridge would offer itself as the program that opens media files.

namespace ostrel {

void registerDesktopEntry();

}  // namespace ostrel
