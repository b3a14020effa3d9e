#include "app/desktop/desktop_registration.h"

#include "app/resources/resources.h"
#include "platform/registration.h"

namespace ostrel {

void registerDesktopEntry() {
  const std::string exe = runningExecutablePath();
  // An installed player has its entry from the package; a user entry of
  // ours would shadow it and go stale when the package moves, so one we
  // wrote from a build folder earlier goes (one the user made stays).
  if (!installedEntryFor(exe).empty()) {
    removeGeneratedEntry();
    return;
  }
  // Failures leave the previous entry in place; start-up goes on regardless.
  registerAssociations(exe, embeddedFile("ui/icon/ostrel.ico").value_or(""));
}

}  // namespace ostrel
