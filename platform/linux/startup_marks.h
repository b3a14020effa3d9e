#pragma once
// Start-up marks for benchmarks. When the environment variable
// OSTREL_STARTUP_MARKS is set (to anything but "" or "0"), the page may post
// a mark name (for example "first-cards", once the first screen of the
// library is painted) and the host prints
//
//   ostrel-mark <name> <CLOCK_MONOTONIC milliseconds>
//
// on standard error, so a script that noted the clock when it started the
// program can tell how long each stage took without taking screenshots.
// Without the variable nothing is registered and the page's posts go nowhere.

#include "platform/webhost.h"

namespace ostrel {

// `host` must be the WebKit host. Called on the window thread before the
// page loads.
void installStartupMarks(WebHost& host);

}  // namespace ostrel
