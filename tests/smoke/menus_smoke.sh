#!/usr/bin/env bash
# The real player window with a small generated library: a right-click opens
# the entry menu and its "Favorite" reaches the host; the albums, album,
# statistics and settings views draw; a theme and a sort order picked in the
# settings dialog are still there after a restart. Screenshots of each step
# go to the folder given (they are for looking at, not compared).
# Usage (inside an X server with a window manager, e.g. from xvfb-run):
#   menus_smoke.sh <ostrel> <ostrel-bridge> <screenshot folder>
# Coordinates are those of the page at the window's default 1380x920 size.
set -euo pipefail

EXE=$(readlink -f "$1")
BRIDGE=$(readlink -f "$2")
SHOTS=$(mkdir -p "$3" && cd "$3" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
PID=""
cleanup() {
  if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill -KILL "$PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$WORK/home" TMPDIR="$WORK/tmp" XDG_RUNTIME_DIR="$WORK/run" GSETTINGS_BACKEND=memory
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$HERE/../fixtures/generate.sh" "$HOME/music" >/dev/null
rm -f "$HOME/music/notes.txt" "$HOME/music"/cover.*
node "$HERE/seed-library.mjs" "$BRIDGE" "$HOME/music"
DATA="$HOME/OstrelMediaPlayer"

GEOM=""
start() {
  "$EXE" >>"$WORK/out.log" 2>&1 &
  PID=$!
  GEOM=""
  for _ in $(seq 1 120); do
    kill -0 "$PID" 2>/dev/null || { cat "$WORK/out.log" >&2; fail "ostrel ended early"; }
    info=$(xwininfo -name "Ostrel Media Player" 2>/dev/null || true)
    if grep -q "Map State: IsViewable" <<<"$info"; then
      WX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
      WY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
      W=$(awk '/Width:/ {print $NF}' <<<"$info")
      H=$(awk '/Height:/ {print $NF}' <<<"$info")
      GEOM="${W}x${H}+${WX}+${WY}"
      break
    fi
    sleep 0.5
  done
  [ -n "$GEOM" ] || fail "no window within 60 s"
  sleep 6  # page load and first render, generous for a busy machine
}
stop() {
  kill -TERM "$PID"
  for _ in $(seq 1 60); do kill -0 "$PID" 2>/dev/null || break; sleep 0.5; done
  wait "$PID" || fail "exit status $?"
  PID=""
}
# Clicks at page coordinates (x, y) with button ($3, default 1).
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) sleep 0.2 click "${3:-1}"; sleep "${4:-1.2}"; }
shot() { import -window root -crop "$GEOM" +repage "$SHOTS/$1.png"; }

start
shot library
click 129 231            # Music (the library view starts with "Continue Listening")
# Right-click the first card, then its menu's second item, "Favorite".
click 342 235 3
shot entry-menu
click 402 288
click 129 538            # Albums
shot albums
click 364 300            # the first album
shot album-detail
click 129 421            # Statistics
shot statistics
click 129 155            # Library
click 1297 61            # Settings
shot settings
click 859 198 1 0.8      # Theme ...
click 859 469            # ... Ocean
click 859 367 1 0.8      # Sort by ...
click 859 $((367 + 24 + 16)) # ... Title (the first choice)
shot settings-picked
xdotool key Escape; sleep 1
shot library-ocean
stop

python3 - "$DATA" <<'PY' || fail "settings or favourite not saved"
import json, sys
d = sys.argv[1]
s = json.load(open(f"{d}/settings.json"))
lib = json.load(open(f"{d}/library.json"))
fav = [m["title"] for m in lib["media"] if m.get("favorite")]
print("theme", s.get("theme"), "sortField", s.get("sortField"), "favorites", fav)
assert s.get("theme") == "ocean", s.get("theme")
assert s.get("sortField") == "title", s.get("sortField")
assert len(fav) == 1, fav
PY

# After a restart the page comes up in the saved theme: the sidebar is
# blue-green rather than red.
start
shot restarted
mean=$(convert "$SHOTS/restarted.png" -crop 200x300+20+150 +repage -format "%[fx:mean.b-mean.r]" info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "theme not applied after restart (blue-red $mean)"
stop
echo PASS
