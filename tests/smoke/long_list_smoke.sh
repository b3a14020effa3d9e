#!/usr/bin/env bash
# The real window at 1280x720 with 100,000 entries in a list sorted by title:
# End shows the last titles, and dragging the scroll bar's thumb from the
# top to the middle of its track shows the entries halfway through.
# Screenshots go to the folder given (they are for looking at; the test
# reads what is under the screen's points through the page).
# Usage (inside an X server of 1280x720): long_list_smoke.sh <ostrel> <screenshot folder>
set -euo pipefail

EXE=$(readlink -f "$1")
SHOTS=$(mkdir -p "$2" && cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/player-window.sh"
private_world
DATA="$HOME/OstrelMediaPlayer"
mkdir -p "$DATA"
ENTRIES=${ENTRIES:-100000}
python3 - "$DATA/library.json" "$ENTRIES" <<'PY'
import json, sys
path, n = sys.argv[1], int(sys.argv[2])
media = [{
    "id": i, "filePath": f"/music/Artist {i % 97}/Song {i}.mp3", "title": f"Song {i:06d}",
    "artist": f"Artist {i % 97}", "album": f"Album {i % 301}", "genre": "Pop", "year": "2001",
    "duration": 120 + i % 60, "fileSize": 1000, "mediaType": "audio", "thumbnail": "",
    "color": "#457b9d", "dateAdded": "2024-01-01T00:00:00Z", "dateModified": "",
    "playCount": 0, "lastPlayed": "", "favorite": False,
} for i in range(1, n + 1)]
json.dump({"media": media, "playlists": [], "nextId": n + 1, "nextPid": 1}, open(path, "w"))
PY
printf '{"theme":"ostrel","language":"en","volume":0.8,"isMuted":false,"shuffleOn":false,"repeatMode":"none","layout":"list","sortField":"title","sortDir":"asc"}' > "$DATA/settings.json"

export OSTREL_STARTUP_MARKS=1
use_inspector
start_player
for _ in $(seq 1 600); do
  grep -q "^ostrel-mark whole-library " "$WORK/out.log" && break
  sleep 0.5
done
wait_page "getVisibleContextIds().length === $ENTRIES" 'getVisibleContextIds().length'
win=$(xdotool search --onlyvisible --pid "$PID" --name '^Ostrel Media Player$' | head -1)
xdotool windowfocus --sync "$win"

# The entries under the content body's points, top to bottom, as indices
# into the list's order: "first-last".
SHOWN='(() => { const b = document.getElementById("content-body").getBoundingClientRect();
  const ids = getVisibleContextIds(); const x = b.left + 200; const seen = [];
  for (let y = b.top + 60; y < b.bottom - 4; y += 11) {
    const row = document.elementFromPoint(x, y)?.closest(".media-row");
    if (row) seen.push(ids.indexOf(Number(row.dataset.id)));
  }
  return seen.length ? `${Math.min(...seen)}-${Math.max(...seen)}` : "none"; })()'

# 1. End: the last entry is on screen.
xdotool key End
wait_page "$SHOWN.endsWith('-$((ENTRIES - 1))')" "$SHOWN"
sleep 0.3
shot end
last=$(inspect "document.querySelector('.media-row[data-id=\"$ENTRIES\"] .t')?.textContent")
[ "$last" = "\"Song $(printf %06d "$ENTRIES")\"" ] || fail "the last row shows $last"
echo "after End: entries $(inspect "$SHOWN")"

# 2. Home, then the thumb dragged from the top to the middle of its track.
xdotool key Home
wait_page "$SHOWN.startsWith('0-')" "$SHOWN"
read -r bx by bh < <(inspect '(() => { const r = document.getElementById("content-body").getBoundingClientRect(); return `${Math.round(r.right - 5)} ${Math.round(r.top)} ${Math.round(r.height)}`; })()' | tr -d '"')
xdotool mousemove $((WX + bx)) $((WY + by + 6)) mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((WX + bx)) $((WY + by + 6 + (bh / 2 - 6) * step / 20))
  sleep 0.03
done
xdotool mouseup 1
sleep 0.5
shot halfway
fraction=$(inspect '(() => { const b = document.getElementById("content-body"); return b.scrollTop / (b.scrollHeight - b.clientHeight); })()')
shown=$(inspect "$SHOWN" | tr -d '"')
echo "thumb at $fraction of the track: entries $shown"
awk -v f="$fraction" 'BEGIN { exit !(f > 0.45 && f < 0.55) }' || fail "the thumb drag scrolled to $fraction"
first=${shown%-*}
awk -v a="$first" -v f="$fraction" -v n="$ENTRIES" 'BEGIN { d = a / n - f; exit !(d > -0.002 && d < 0.002) }' ||
  fail "at $fraction the screen shows entries $shown of $ENTRIES"
stop_player
echo "long list: ok"
