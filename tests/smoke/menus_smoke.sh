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
. "$HERE/player-window.sh"
private_world
seed_generated_library "$BRIDGE"
DATA="$HOME/OstrelMediaPlayer"

start() {
  start_player
  settle 40
}
# Waits (up to $1 tries) until two screenshots 1.5 s apart are the same:
# the page has loaded and drawn, and nothing moves any more.
settle() {
  local last="" now
  for _ in $(seq 1 "$1"); do
    sleep 1.5
    now=$(import -window root -crop "$GEOMETRY" +repage png:- 2>/dev/null | md5sum)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
}
stop() {
  stop_player
  [ "$STATUS" = 0 ] || fail "exit status ${STATUS:-none: still running 30 s after SIGTERM}"
}
# Clicks at page coordinates (x, y) with button ($3, default 1).
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) sleep 0.2 click "${3:-1}"; sleep 0.5; settle 10; }

start
shot library
click 129 231            # Music (the library view starts with "Continue Listening")
# Right-click the first card, then its menu's third item, "Favorite" (after Play and Play next).
click 342 235 3
shot entry-menu
click 402 320
click 129 538            # Albums
shot albums
click 364 300            # the first album
shot album-detail
click 129 421            # Statistics
shot statistics
click 129 155            # Library
click 1297 61            # Settings
shot settings
# The dialog is centred, so its rows sit half its added height higher for
# each section it gained (the library folders list).
click 859 157            # Theme ...
click 859 299            # ... Purple
click 859 326            # Sort by ...
click 859 $((326 + 24 + 16)) # ... Title (the first choice)
shot settings-picked
# Escape closes the dialog (the window needs the keyboard focus first:
# there is no window manager to give it).
xdotool search --name "Ostrel Media Player" windowfocus --sync key Escape
sleep 0.5; settle 10
shot library-purple
stop

python3 - "$DATA" <<'PY' || fail "settings or favourite not saved"
import json, sys
d = sys.argv[1]
s = json.load(open(f"{d}/settings.json"))
lib = json.load(open(f"{d}/library.json"))
fav = [m["title"] for m in lib["media"] if m.get("favorite")]
print("theme", s.get("theme"), "sortField", s.get("sortField"), "favorites", fav)
assert s.get("theme") == "purple", s.get("theme")
assert s.get("sortField") == "title", s.get("sortField")
assert len(fav) == 1, fav
PY

# After a restart the page comes up in the saved theme: the sidebar is
# purple rather than red.
start
shot restarted
mean=$(convert "$SHOTS/restarted.png" -crop 200x300+20+150 +repage -format "%[fx:mean.b-mean.r]" info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "theme not applied after restart (blue-red $mean)"
stop
echo PASS
