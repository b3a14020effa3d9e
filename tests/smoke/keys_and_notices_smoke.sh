#!/usr/bin/env bash
# The real player window at 1280x720, started on a library file cut in half:
# the first screen says what was recovered; typing into a dialog changes no
# setting behind it; a toast is drawn over a dialog; Ctrl+F goes to the
# search box; the list narrows without losing Title and Artist. Screenshots
# go to the folder given (they are for looking at, not compared).
# Usage (inside an X server of 1280x720 with a window manager):
#   keys_and_notices_smoke.sh <ostrel> <ostrel-bridge> <screenshot folder>
set -euo pipefail

EXE=$(readlink -f "$1")
BRIDGE=$(readlink -f "$2")
SHOTS=$(mkdir -p "$3" && cd "$3" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/player-window.sh"
private_world
seed_generated_library "$BRIDGE" >/dev/null
DATA="$HOME/OstrelMediaPlayer"
entries=$(grep -c '"filePath"' "$DATA/library.json")
[ "$entries" -ge 4 ] || fail "seeding gave $entries entries"
# The first half of the file, as a crash or a full disk could leave it.
head -c $(( $(stat -c %s "$DATA/library.json") / 2 )) "$DATA/library.json" > "$DATA/cut.json"
mv "$DATA/cut.json" "$DATA/library.json"
# Settings at the window size of the test screen, list layout.
printf '{"theme":"ostrel","language":"en","volume":0.8,"isMuted":false,"shuffleOn":false,"repeatMode":"none","layout":"list","sortField":"title","sortDir":"asc"}' > "$DATA/settings.json"

metacity --replace >/dev/null 2>&1 &
KILL_AT_EXIT+=($!)
sleep 1
use_inspector
start_player

# 1. The damaged library is said on the first screen, and on stderr.
wait_page '[...document.querySelectorAll(".toast")].some((t) => t.textContent.startsWith("Your library file was damaged."))'
grep -q "Your library file was damaged." "$WORK/out.log" || fail "no line on stderr about the damaged library"
notice=$(inspect '[...document.querySelectorAll(".toast")].map((t) => t.textContent).join(" | ")')
echo "notice: $notice"
grep -q "library.json.bad-" <<<"$notice" || fail "the notice does not name the kept file: $notice"
shot damaged-library-notice

# 2. A dialog takes the keys typed after it opens.
inspect 'openNewPlaylistModal(), true' >/dev/null
wait_page 'document.activeElement?.classList.contains("text-field") === true'
xdotool type --delay 60 "Road Trip rsm"
wait_page 'document.querySelector(".modal .text-field")?.value === "Road Trip rsm"'
[ "$(inspect 'S.settings.repeatMode + "," + S.settings.shuffleOn + "," + S.settings.isMuted')" = '"none,false,false"' ] \
  || fail "keys typed into the dialog changed settings: $(inspect 'JSON.stringify(S.settings)')"
# 3. A toast shows over the open dialog.
inspect 'showToast("Library exported"), true' >/dev/null
sleep 0.5
on_top=$(inspect '(() => { const t = [...document.querySelectorAll(".toast")].pop(); const r = t.getBoundingClientRect(); return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.closest(".toast") === t; })()')
[ "$on_top" = true ] || fail "the toast is under the dialog"
shot toast-over-dialog
xdotool key Escape
wait_page '!document.querySelector(".modal-overlay")'

# 4. Ctrl+F goes to the search box; Escape empties it, then leaves it.
xdotool key ctrl+f
wait_page 'document.activeElement?.id === "search-input"'
xdotool type --delay 60 "zzzz"
xdotool key Escape
wait_page 'document.getElementById("search-input").value === "" && document.activeElement?.id === "search-input"'
xdotool key Escape
wait_page 'document.activeElement?.id !== "search-input"'

# 5. With the queue and lyrics panels open the list keeps Title and Artist.
xdotool key q
wait_page 'S.queueOpen === true'
inspect 'toggleLyrics(), true' >/dev/null
wait_page 'S.lyricsOpen === true'
sleep 0.5
shown=$(inspect '[...document.querySelectorAll(".list-header > *")].filter((e) => getComputedStyle(e).display !== "none" && e.textContent).map((e) => e.textContent.replace(/[▲▼]/g, "")).join(",")')
echo "columns with panels open: $shown"
grep -q '"#,Title,Artist' <<<"$shown" || fail "title or artist column dropped: $shown"
shot narrow-list
stop_player
echo "keys and notices: ok"
