#include "app/desktop/desktop_registration.h"

#include "app/resources/resources.h"
#include "platform/registration.h"

namespace ostrel {

void registerDesktopEntry() {
  // Failures leave the previous entry in place; start-up goes on regardless.
  registerAssociations(runningExecutablePath(), embeddedFile("ui/icon/ostrel.ico").value_or(""));
}

}  // namespace ostrel
