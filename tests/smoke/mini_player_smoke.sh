#!/usr/bin/env bash
# The real player with its mini window and desktop media controls, under a
# virtual X server and a private session bus (no tray host):
#   - gdbus sees the MPRIS player and its metadata follows the playing entry;
#   - the mini window opens at 330x380, 16 px from the bottom-right corner,
#     mirrors the entry (its artwork) and its play button controls the page;
#   - Next over D-Bus reaches the page;
#   - the mini's own close button closes it and tells the page (the bar's
#     button opens it again at once);
#   - closing the main window quits (no tray host: no close-to-tray), and no
#     temporary file or folder is left behind;
#   - the desktop's Quit ends a second session with its play counted and saved.
# Usage: xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
#          mini_player_smoke.sh <ostrel> [screenshot-folder]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOTS=${2:-}
. "$(dirname "$0")/player-window.sh"
private_world
shot() { [ -n "$SHOTS" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/$1" 2>/dev/null || true; }

DATA="$HOME/OstrelMediaPlayer"
mkdir -p "$DATA/thumbs" "$WORK/music"

# Two 30 s tones; the first has an orange-to-purple thumbnail.
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=30" -ac 2 "$WORK/music/one.wav"
ffmpeg -v error -f lavfi -i "sine=frequency=660:duration=30" -ac 2 "$WORK/music/two.wav"
convert -size 64x64 gradient:orange-purple "$DATA/thumbs/one.jpg"
python3 - "$WORK" <<'PY'
import json, sys
w = sys.argv[1]
def entry(i, name, thumb):
    return {"id": i, "filePath": f"{w}/music/{name}.wav", "title": f"Song {name.title()}",
            "artist": f"Artist {name.title()}", "album": "Test Album", "genre": "Test", "year": "2024",
            "duration": 30, "durationStr": "0:30", "bitrate": 1411, "codec": "pcm_s16le", "width": 0,
            "height": 0, "sampleRate": 44100, "channels": 2, "fileSize": 5292044, "mediaType": "audio",
            "thumbnail": thumb, "color": "#884422", "dateAdded": f"2026-01-0{i}T00:00:00Z",
            "dateModified": "2026-01-01T00:00:00Z", "playCount": 0, "lastPlayed": "", "favorite": False}
lib = {"media": [entry(1, "one", f"{w}/home/OstrelMediaPlayer/thumbs/one.jpg"), entry(2, "two", "")],
       "playlists": None, "nextId": 3, "nextPid": 1}
json.dump(lib, open(f"{w}/home/OstrelMediaPlayer/library.json", "w"), indent=2)
PY

MPRIS=(--session --dest org.mpris.MediaPlayer2.ostrel --object-path /org/mpris/MediaPlayer2)
prop() { gdbus call "${MPRIS[@]}" --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1" 2>/dev/null || true; }
player() { gdbus call "${MPRIS[@]}" --method "org.mpris.MediaPlayer2.Player.$1" >/dev/null; }
# Waits up to $1 half-seconds for the command in the rest to succeed.
waitfor() {
  local n=$1; shift
  for _ in $(seq 1 "$n"); do
    "$@" && return 0
    kill -0 "$PID" 2>/dev/null || fail "ostrel ended"
    sleep 0.5
  done
  return 1
}
geometry() { xwininfo -name "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State: IsViewable/ {v=1} END {if (v) print w, h, x, y}'; }
viewable() { [ -n "$(geometry "$1")" ]; }
# Clicks at a place relative to a window's top-left corner.
click_in() {
  local g; g=($(geometry "$1"))
  xdotool mousemove $((g[2] + $2)) $((g[3] + $3)); sleep 0.3
  xdotool mousemove $((g[2] + $2 + 1)) $((g[3] + $3)); sleep 0.3
  xdotool click 1
}
# The page is drawn when a window's pixels are neither flat nor white.
drawn() {
  local g; g=($(geometry "$1"))
  import -window root -crop "${g[0]}x${g[1]}+${g[2]}+${g[3]}" +repage "$WORK/w.png" 2>/dev/null || return 1
  [ "$(convert "$WORK/w.png" -format %k info:)" -ge 16 ] &&
    awk -v w="$(convert "$WORK/w.png" -fill black +opaque white -format '%[fx:mean]' info:)" 'BEGIN { exit !(w < 0.97) }'
}

start_player
waitfor 80 drawn "Ostrel Media Player" || fail "main page not drawn"
waitfor 40 sh -c "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner org.mpris.MediaPlayer2.ostrel | grep -q true" \
  || fail "no MPRIS player on the bus"
echo "MPRIS player on the bus"

# Play All (top right of the content area): the newest entry, Song Two, plays.
click_in "Ostrel Media Player" 1285 135
waitfor 40 sh -c "gdbus call ${MPRIS[*]} --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata | grep -q \"'xesam:title': <'Song Two'>\"" \
  || fail "Metadata does not show Song Two: $(prop Metadata)"
prop Metadata | grep -q "'mpris:trackid': <objectpath '/org/ostrel/track/2'>" || fail "wrong track id: $(prop Metadata)"
echo "Metadata follows the playing entry"

# The bar's mini player button opens the mini window in the corner.
click_in "Ostrel Media Player" 1103 846
waitfor 60 viewable "Ostrel Mini Player" || fail "no mini window"
read -r w h x y <<<"$(geometry "Ostrel Mini Player")"
[ "$w $h" = "330 380" ] || fail "mini window is ${w}x${h}"
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
[ "$x $y" = "$((sw - 346)) $((sh - 396))" ] || fail "mini window at $x,$y on a ${sw}x${sh} screen"
waitfor 60 drawn "Ostrel Mini Player" || fail "mini page not drawn"
echo "mini window: ${w}x${h}+${x}+${y}"

# Next over D-Bus reaches the page: Song One, whose artwork the mini shows.
player Next
waitfor 40 sh -c "gdbus call ${MPRIS[*]} --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata | grep -q \"'xesam:title': <'Song One'>\"" \
  || fail "Next did not reach the page: $(prop Metadata)"
prop Metadata | grep -q "'mpris:artUrl': <'file://$DATA/thumbs/one.jpg'>" || fail "no art URL: $(prop Metadata)"
# The record's label (above its centre, clear of the spindle) turns warm.
warm() {
  import -window root -crop "20x12+$((x + 155))+$((y + 118))" +repage "$WORK/label.png" 2>/dev/null || return 1
  convert "$WORK/label.png" -format '%[fx:mean.r] %[fx:mean.g]' info: | awk '{ exit !($1 > 0.35 && $1 > $2 + 0.15) }'
}
waitfor 40 warm || fail "the mini window does not show the entry's artwork"
shot mini-mirrors-entry.png
echo "mini mirrors the entry"

# The mini's play button controls the main page.
before=$(prop PlaybackStatus)
click_in "Ostrel Mini Player" 36 336
waitfor 20 sh -c "[ \"\$(gdbus call ${MPRIS[*]} --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player PlaybackStatus)\" != \"$before\" ]" \
  || fail "the mini play button changed nothing ($before)"
echo "mini play button: $before -> $(prop PlaybackStatus)"
shot mini-controls.png

# PlayPause over D-Bus toggles it back.
now=$(prop PlaybackStatus)
player PlayPause
waitfor 20 sh -c "[ \"\$(gdbus call ${MPRIS[*]} --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player PlaybackStatus)\" != \"$now\" ]" \
  || fail "PlayPause changed nothing ($now)"
echo "PlayPause: $now -> $(prop PlaybackStatus)"

# The mini's close button: the window goes, and the page's button opens it
# again with one click (the page heard of the close).
click_in "Ostrel Mini Player" 311 19
waitfor 20 sh -c '! xwininfo -name "Ostrel Mini Player" >/dev/null 2>&1' || fail "mini window still there"
click_in "Ostrel Media Player" 1103 846
waitfor 60 viewable "Ostrel Mini Player" || fail "the page's button did not open the mini window again"
echo "closed from its own button, reopened from the page"

# No tray host: closing the main window (the page's close button) quits.
click_in "Ostrel Media Player" 1357 15
wait_for_exit "$PID"
[ -n "$STATUS" ] || fail "closing the window did not end the program (close-to-tray without a tray?)"
PID=""  # ended
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'ostrel-*' | wc -l)
[ "$left" -eq 0 ] || fail "left in TMPDIR: $(ls "$TMPDIR")"

# A second session ended by the desktop's Quit: a play counted just before
# is saved, the player leaves the bus and ends with 0.
plays_of_two() { python3 -c "import json,sys; print(next(m['playCount'] for m in json.load(open(sys.argv[1]))['media'] if m['id'] == 2))" "$DATA/library.json"; }
before=$(plays_of_two)
start_player
waitfor 80 drawn "Ostrel Media Player" || fail "main page not drawn after a restart"
waitfor 40 sh -c "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner org.mpris.MediaPlayer2.ostrel | grep -q true" \
  || fail "no MPRIS player on the bus after a restart"
click_in "Ostrel Media Player" 1285 135
waitfor 40 sh -c "gdbus call ${MPRIS[*]} --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q Playing" \
  || fail "Play All did not play after a restart: $(prop PlaybackStatus)"
# The page shows Playing as it starts the file, and counts the play once the
# file's metadata has loaded, a moment later.
sleep 3
gdbus call "${MPRIS[@]}" --method org.mpris.MediaPlayer2.Quit >/dev/null
wait_for_exit "$PID"
[ "$STATUS" = "0" ] || fail "Quit over D-Bus: exit status ${STATUS:-still running}"
PID=""
[ "$(plays_of_two)" -eq $((before + 1)) ] || fail "the play before Quit was not saved ($before before, $(plays_of_two) after)"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'ostrel-*' | wc -l)
[ "$left" -eq 0 ] || fail "left in TMPDIR after Quit: $(ls "$TMPDIR")"
echo "Quit over D-Bus: saved, status 0"
echo "PASS"
