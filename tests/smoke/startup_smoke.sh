#!/usr/bin/env bash
# Start-up of the real window with a library larger than its first screen:
# the first cards are painted before the whole library is in, the whole
# library then arrives (every entry, searchable), and the cards shown are
# the newest entries, as the library view sorts them.
# Usage (inside an X server, e.g. from xvfb-run): startup_smoke.sh <ostrel> [screenshot.png]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOT=${2:-}
. "$(dirname "$0")/player-window.sh"
private_world
mkdir -p "$HOME/OstrelMediaPlayer"

# Entry i was added on day i, so the newest (highest id) come first.
ENTRIES=3000
python3 - "$HOME/OstrelMediaPlayer/library.json" "$ENTRIES" <<'PY'
import json, sys, datetime
path, n = sys.argv[1], int(sys.argv[2])
day0 = datetime.datetime(2020, 1, 1)
media = [{
    "id": i, "filePath": f"/music/Artist {i % 97}/Track {i}.mp3", "title": f"Track {i}",
    "artist": f"Artist {i % 97}", "album": f"Album {i % 301}", "genre": "Pop", "year": "2001",
    "duration": 120 + i % 60, "durationStr": "2:00", "bitrate": "", "codec": "", "width": 0,
    "height": 0, "sampleRate": "", "channels": 0, "fileSize": 1000, "mediaType": "audio",
    "thumbnail": "", "color": "#457b9d",
    "dateAdded": (day0 + datetime.timedelta(days=i)).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "dateModified": "", "playCount": 0, "lastPlayed": "", "favorite": False,
} for i in range(1, n + 1)]
json.dump({"media": media, "playlists": [], "nextId": n + 1, "nextPid": 1}, open(path, "w"))
PY

export OSTREL_STARTUP_MARKS=1
use_inspector
start_player

# Waits (90 s at most) until the whole library is in the page.
wait_for_whole_library() {
  for _ in $(seq 1 180); do
    grep -q "^ostrel-mark whole-library " "$WORK/out.log" && return 0
    kill -0 "$PID" 2>/dev/null || fail "the player ended"
    sleep 0.5
  done
}

# 1. Both marks, the first screen before the whole library.
wait_for_whole_library
FIRST=$(awk '$1 == "ostrel-mark" && $2 == "first-cards" {print $3; exit}' "$WORK/out.log")
WHOLE=$(awk '$1 == "ostrel-mark" && $2 == "whole-library" {print $3; exit}' "$WORK/out.log")
[ -n "$FIRST" ] || fail "no first-cards mark"
[ -n "$WHOLE" ] || fail "no whole-library mark within 90 s"
awk -v a="$FIRST" -v b="$WHOLE" 'BEGIN { exit !(a <= b) }' || fail "first cards ($FIRST) after the whole library ($WHOLE)"
# The host marks its own answer time of each call, the first screen's among them.
grep -qE "^ostrel-mark answer-getLibraryHead [0-9.]+ [0-9.]+$" "$WORK/out.log" ||
  fail "no answer time marked for getLibraryHead"

# 2. Every entry is in the page, the newest first on screen.
[ "$(inspect 'S.media.length')" = "$ENTRIES" ] || fail "the page holds $(inspect 'S.media.length') entries, not $ENTRIES"
TOP=$(inspect "document.querySelector('#media-holder [data-id]')?.dataset.id")
[ "$TOP" = "\"$ENTRIES\"" ] || fail "the first card is entry $TOP, not the newest ($ENTRIES)"

# An entry that came with the whole library (not on the first screen) holds
# its stored values under the page's keys.
ENTRY=$(inspect "JSON.stringify((({ id, title, artist, album, duration, color, dateAdded, favorite }) => ({ id, title, artist, album, duration, color, dateAdded, favorite }))(S.media.find((m) => m.id === 1234)))")
[ "$ENTRY" = '"{\"id\":1234,\"title\":\"Track 1234\",\"artist\":\"Artist 70\",\"album\":\"Album 30\",\"duration\":154,\"color\":\"#457b9d\",\"dateAdded\":\"2023-05-19T00:00:00Z\",\"favorite\":false}"' ] ||
  fail "entry 1234 reached the page as $ENTRY"

# 3. The whole library is searchable: one entry far from the first screen.
inspect "(() => { const s = document.getElementById('search-input'); s.value = 'Track 1234'; s.dispatchEvent(new Event('input', { bubbles: true })); return true; })()" >/dev/null
FOUND=""
for _ in $(seq 1 20); do
  FOUND=$(inspect "[...document.querySelectorAll('#media-holder [data-id]')].map((e) => e.dataset.id).join(',')")
  [ "$FOUND" = '"1234"' ] && break
  sleep 0.5
done
[ "$FOUND" = '"1234"' ] || fail "a search for Track 1234 shows $FOUND"

if [ -n "$SHOT" ]; then import -window root "$SHOT" || true; fi
stop_player
[ "$STATUS" = "0" ] || fail "the player did not end cleanly on SIGTERM (status ${STATUS:-still running})"

# 4. The end of the session kept the first screen beside the library it was
# picked from, and the next start draws from it the same newest cards.
python3 - "$HOME/OstrelMediaPlayer" "$ENTRIES" <<'PY' || fail "no first screen kept for the next start"
import json, os, sys
folder, n = sys.argv[1], int(sys.argv[2])
header, answer = open(os.path.join(folder, "library-head.json")).read().split("\n", 1)
header, answer = json.loads(header), json.loads(answer)
assert header["size"] == os.path.getsize(os.path.join(folder, "library.json")), header
assert (header["field"], header["dir"], header["count"]) == ("dateAdded", "desc", 150), header
assert answer["total"] == n and len(answer["entries"]) == 150, answer["total"]
assert max(e["id"] for e in answer["entries"]) == n
PY
: > "$WORK/out.log"
start_player
wait_for_whole_library
grep -q "^ostrel-mark first-cards " "$WORK/out.log" || fail "no first cards on the second start"
TOP=$(inspect "document.querySelector('#media-holder [data-id]')?.dataset.id")
[ "$TOP" = "\"$ENTRIES\"" ] || fail "second start: the first card is entry $TOP, not the newest ($ENTRIES)"
[ "$(inspect 'S.media.length')" = "$ENTRIES" ] || fail "second start: the page holds $(inspect 'S.media.length') entries"
stop_player
echo "startup smoke: first cards at $FIRST ms, whole library at $WHOLE ms (monotonic clock)"
