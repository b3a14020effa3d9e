#!/usr/bin/env bash
# Starts the player; without a display it runs inside a virtual X server.
set -euo pipefail
BUILD=${1:-build}
EXE="$BUILD/app/ostrel"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$EXE"
fi
exec "$EXE"
