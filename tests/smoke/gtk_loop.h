#pragma once
// Turns the test thread's GLib main loop by hand, as the real-window tests
// do between their steps: for a while, or until a condition holds.

#include <glib.h>

namespace ostrel {

// Serves whatever is pending for `ms` milliseconds.
inline void pump(int ms) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  while (g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

// Serves the loop until `done()` or `ms` milliseconds (five seconds by
// default); returns done().
template <typename Done>
bool pumpUntil(Done done, int ms = 5000) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  while (!done() && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  return done();
}

}  // namespace ostrel
