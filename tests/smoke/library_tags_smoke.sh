#!/usr/bin/env bash
# The real player under a virtual X server with a remembered library folder
# of generated, tagged songs: at start-up the folder is rescanned and the
# tags are read in the background, so the Artists and Albums views show the
# tagged names without anything being played; a song copied into the
# watched folder afterwards appears by itself.
# Usage (inside an X server, e.g. from xvfb-run):
#   library_tags_smoke.sh <ostrel> <fixtures folder (made if missing)> [screenshot prefix]
set -euo pipefail

EXE=$(readlink -f "$1")
"$(dirname "$0")/../fixtures/generate.sh" "$2"
FIXTURES=$(readlink -f "$2")
SHOTS=${3:-}
. "$(dirname "$0")/player-window.sh"
private_world
mkdir -p "$HOME/OstrelMediaPlayer" "$WORK/music"
for f in tagged_v23.mp3 tagged_v24.mp3 song.flac song.ogg song.m4a; do cp "$FIXTURES/$f" "$WORK/music/"; done
printf '{"libraryFolders": ["%s"]}' "$WORK/music" > "$HOME/OstrelMediaPlayer/settings.json"
LIB="$HOME/OstrelMediaPlayer/library.json"

use_inspector
start_player
geometry=$GEOMETRY

# Counts entries in the saved library with a non-empty codec (tags read).
read_count() {
  python3 -c 'import json,sys
try: m=json.load(open(sys.argv[1]))["media"] or []
except Exception: m=[]
print(sum(1 for e in m if e.get("codec")), len(m))' "$LIB"
}
for _ in $(seq 1 120); do
  set -- $(read_count)
  [ "$1" = 5 ] && break
  sleep 0.5
done
[ "${1:-0}" = 5 ] || fail "tags of the 5 songs not saved within 60 s (read: ${1:-0} of ${2:-0})"
python3 - "$LIB" <<'PY' || fail "wrong names in the library"
import json, sys
media = json.load(open(sys.argv[1]))["media"]
artists = {m["artist"] for m in media}
albums = {m["album"] for m in media}
assert artists == {"The Testers", "Four & Co <Live>"}, artists
assert albums == {"Generated Sounds", "Lossless", "Open Formats", "Apple Formats"}, albums
assert all(m["playCount"] == 0 for m in media)
PY
echo "tags read for 5 songs without playing"

shot() { [ -z "$SHOTS" ] || import -window root -crop "$geometry" +repage "$1"; }
sleep 2
shot "$SHOTS-library.png"
# The Artists and Albums views, clicked in the sidebar as a user would (the
# page told where the item is), show the tagged names.
open_view() {
  local at
  at=$(inspect "(() => { const r = document.querySelector('.nav-item[data-view=\"$1\"]').getBoundingClientRect(); return Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + r.height / 2); })()")
  read -r x y <<<"$(echo "$at" | tr -d '"')"
  xdotool mousemove --window "$WID" "$x" "$y"; sleep 0.3
  xdotool mousemove --window "$WID" "$((x + 1))" "$y"; sleep 0.3
  xdotool click 1
}
shows_names() {
  local view=$1; shift
  for _ in $(seq 1 20); do
    local text
    text=$(inspect "S.view + '|' + document.getElementById('content-body').innerText")
    local ok=1 name
    [[ "$text" == "\"$view|"* ]] || ok=0
    for name in "$@"; do [[ "$text" == *"$name"* ]] || ok=0; done
    [ "$ok" = 1 ] && return 0
    sleep 0.5
  done
  fail "the $view view shows: $text"
}
WID=$(xdotool search --name "Ostrel Media Player" | head -1)
open_view artists
shows_names artists "The Testers" "Four & Co <Live>"
shot "$SHOTS-artists.png"
open_view albums
shows_names albums "Generated Sounds" "Lossless" "Open Formats" "Apple Formats"
shot "$SHOTS-albums.png"
echo "the Artists and Albums views show the tagged names"
open_view library

# A song copied into the watched folder appears by itself.
cp "$FIXTURES/song.wav" "$WORK/music/arrived.wav"
for _ in $(seq 1 40); do
  grep -q 'arrived.wav' "$LIB" 2>/dev/null && python3 -c 'import json,sys
m=[e for e in json.load(open(sys.argv[1]))["media"] if e["filePath"].endswith("arrived.wav")]
sys.exit(0 if m and m[0]["codec"] else 1)' "$LIB" && break
  sleep 0.5
done
grep -q 'arrived.wav' "$LIB" || fail "the copied song was not taken in within 20 s"
echo "copied song taken in with its tags"
sleep 1
[ -n "$SHOTS" ] && shot "$SHOTS-arrived.png"

stop_player
echo "ok"
