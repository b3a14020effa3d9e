#pragma once
// Keeps the library in step with the disk while the player runs: the tags
// of every entry read in the background, the remembered library folders
// rescanned at start-up and watched afterwards.

#include "app/bindings/app_context.h"

namespace ostrel {

// Called once at start-up, after the bindings and the thumbnail hook; sets
// app.libraryGrew and starts the start-up rescan and tag reading on the
// task pool (the window is never kept waiting).
void startLibraryUpkeep(AppContext& app);

}  // namespace ostrel
