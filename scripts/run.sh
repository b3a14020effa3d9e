#!/usr/bin/env bash
# Starts the player. It needs a display (X11, or Wayland through XWayland).
# Without one it refuses and says what to do, unless HEADLESS=1 asks for a
# virtual X server on purpose (nothing visible; useful for scripted checks).
# `run.sh --check` only tells (exit 2) whether it would refuse, so that
# `make run` can say so before a long build.
set -euo pipefail
CHECK=0
if [ "${1:-}" = --check ]; then CHECK=1; shift; fi
BUILD=${1:-build}
EXE="$BUILD/app/ostrel"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  [ "$CHECK" = 1 ] && exit 0
  exec "$EXE"
fi
if [ "${HEADLESS:-0}" = 1 ]; then
  [ "$CHECK" = 1 ] && exit 0
  echo "run: no display; starting the player inside a virtual X server (Xvfb, 1600x1000)." >&2
  echo "run: its window is not visible anywhere; end it with Ctrl+C." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$EXE"
fi
cat >&2 <<MSG
run: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the
player's window has nowhere to appear.

  - On a desktop, run it from a terminal inside the desktop session:
        make run
  - Over SSH, forward X:  ssh -X <host>, then  make run
  - To run it anyway inside an invisible virtual X server:
        make run HEADLESS=1      (or: xvfb-run -a $EXE)
MSG
exit 2
