#pragma once
// Start-up's single-instance stage around the platform's lock and socket.
//
//   int main(int argc, char** argv) {
//     if (handOffToFirstInstance(argc, argv)) return 0;  // another player has the files
//     ... build the host ...
//     startSingleInstance(app, argc, argv);  // after the bindings: listener + own paths
//   }

#include <string>
#include <vector>

namespace ostrel {

struct AppContext;

// The paths of a command line: each argument after the program name is one
// path, made absolute (the running player has another current folder).
// Nothing when the first argument is empty; an argument holding a line
// feed cannot travel in a hand-off and is left out.
std::vector<std::string> commandLinePaths(int argc, char** argv);

// True when another player holds the instance lock: this start's paths (or
// a show request) have been handed to it, and the process should end with
// status 0. False for the first instance, which keeps the lock until it
// exits, and when no lock can be had at all.
bool handOffToFirstInstance(int argc, char** argv);

// In the first instance, once the bindings exist: serves the hand-off
// socket for the rest of the process, keeps this start's own paths for the
// page (delivered by uiReady or after 15 s) and hooks uiReady.
void startSingleInstance(AppContext& app, int argc, char** argv);

}  // namespace ostrel
