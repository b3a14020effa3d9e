#pragma once
// File and folder choosers on GTK: GtkFileChooserDialog, modal over the main
// window, run in their own nested loop on the window thread.

#include <memory>

#include "platform/dialogs.h"
#include "platform/webhost.h"

namespace ostrel {

// `host` gives the parent window and must outlive the dialogs object.
std::unique_ptr<Dialogs> createGtkDialogs(WebHost& host);

namespace gtkhost {
// A glob pattern made case-insensitive for GTK's matcher ("*.mp3" ->
// "*.[mM][pP]3"); "*.*" means every file, as it does on Windows.
std::string caseInsensitivePattern(const std::string& pattern);
}  // namespace gtkhost

}  // namespace ostrel
