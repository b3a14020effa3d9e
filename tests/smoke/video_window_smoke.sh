#!/usr/bin/env bash
# A video with subtitles in the real window on a 1280x720 screen under a
# window manager with no panel (metacity), with a private session bus:
#   1. the cue of the .srt beside the video is drawn above the control bar;
#   2. CC turns the subtitles off and on again while the video goes on
#      playing in its overlay;
#   3. while the video plays our MPRIS player is on the session bus;
#   4. its rates follow the player's speeds both ways (Rate set over D-Bus
#      reaches the page and the video's speed button; out-of-range values
#      are brought to 0.5..2), and it lists the media types it plays;
#   5. video full screen covers the screen, and Escape brings the window
#      back to the size and place it had, with no full-screen state left.
# Usage: xvfb-run -a -s "-screen 0 1280x720x24" dbus-run-session -- \
#          video_window_smoke.sh <ostrel> [shots dir]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOTS=${2:-}
. "$(dirname "$0")/player-window.sh"
private_world
shot() { if [ -n "$SHOTS" ]; then mkdir -p "$SHOTS"; import -window root "$SHOTS/$1.png" 2>/dev/null || true; fi; }
fail() {
  echo "FAIL: $*" >&2
  shot failure
  [ -f "$WORK/out.log" ] && tail -20 "$WORK/out.log" >&2
  exit 1
}

metacity --replace --sm-disable >"$WORK/wm.log" 2>&1 &
KILL_AT_EXIT+=("$!")
start_pulse speakers

# A dark 60 s video with a test card at the top, and one cue over all of it.
M="$WORK/media"
mkdir -p "$M" "$HOME/OstrelMediaPlayer"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "color=c=0x182040:s=640x360:r=25:d=60" \
  -f lavfi -i "testsrc=s=100x100:r=25:d=60" -f lavfi -i "sine=frequency=330:duration=60" \
  -filter_complex "[0][1]overlay=x=20:y=20" -c:v libvpx -b:v 200k -deadline realtime -cpu-used 8 \
  -c:a libvorbis -shortest "$M/clip.webm"
printf '1\r\n00:00:00,200 --> 00:00:59,500\r\nSUBTITLES ABOVE THE BAR\r\n' > "$M/clip.srt"
printf '{"media":[{"id":1,"filePath":"%s","title":"Clip","artist":"Generated","album":"Unknown Album","genre":"","year":"","duration":60,"durationStr":"1:00","bitrate":"","codec":"","width":640,"height":360,"sampleRate":"","channels":0,"fileSize":0,"mediaType":"video","thumbnail":"","color":"#3366cc","dateAdded":"2026-01-01T00:00:00Z","dateModified":"2026-01-01T00:00:00Z","playCount":0,"lastPlayed":"","favorite":false}],"playlists":null,"nextId":2,"nextPid":1}' \
  "$M/clip.webm" > "$HOME/OstrelMediaPlayer/library.json"
printf '{"theme":"ostrel","language":"en","volume":0.8,"isMuted":false,"windowWidth":1000,"windowHeight":600}' \
  > "$HOME/OstrelMediaPlayer/settings.json"

# waitfor N EXPR: up to N half-seconds for the page's EXPR to be true.
waitfor() {
  local n=$1
  for _ in $(seq 1 "$n"); do
    [ "$(inspect "$2" 2>/dev/null || true)" = "true" ] && return 0
    kill -0 "$PID" 2>/dev/null || fail "ostrel ended"
    sleep 0.5
  done
  return 1
}
# click_on SELECTOR: a real click in the middle of the page element.
click_on() {
  local at
  at=$(inspect "(() => { const r = document.querySelector('$1').getBoundingClientRect(); return Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + r.height / 2); })()" | tr -d '"')
  window_geometry
  # (no --sync: a pointer already there never reports the move it waits for)
  xdotool mousemove $((WX + ${at% *})) $((WY + ${at#* }))
  sleep 0.3
  xdotool click 1
  sleep 0.4
}
VIDEO="document.getElementById('video-el')"
SHOWING="[...$VIDEO.textTracks].some((t) => t.mode === 'showing')"
PLAYING_ON="(() => { const v = $VIDEO; return document.getElementById('video-overlay').classList.contains('open') && !v.paused && S.isPlaying; })()"
# Whether the video's clock moves over the next second.
advancing() {
  local a b
  a=$(inspect "$VIDEO.currentTime"); sleep 1; b=$(inspect "$VIDEO.currentTime")
  awk -v a="$a" -v b="$b" 'BEGIN { exit !(b > a + 0.3) }'
}

use_inspector
start_player
normal="$GEOMETRY"
echo "window: $normal"
waitfor 120 "typeof playMedia === 'function' && !!S.settings" || fail "the page did not start"
inspect "playMedia(1, []).then(() => true)" >/dev/null
waitfor 60 "$VIDEO.currentTime > 1 && $SHOWING" || fail "the video with its subtitles did not start"
xdotool mousemove $((WX + 500)) $((WY + 300)); sleep 1
shot subtitles-in-window

# 1. Light text in the band just above the control bar, left and right of
# the middle (the test card sits at the top left, far from it).
top=$(inspect "Math.round(document.getElementById('video-controls').getBoundingClientRect().top)")
bright=$(import -window root -crop "600x70+$((WX + ${normal%%x*} / 2 - 300))+$((WY + top - 70))" +repage png:- |
  convert png:- -colorspace Gray -threshold 70% -format "%[fx:mean*w*h]" info:)
echo "subtitle pixels above the bar: $bright"
awk -v n="$bright" 'BEGIN { exit !(n > 200) }' || fail "no subtitles above the control bar ($bright bright pixels)"

# 2. CC: off, then on again; the video plays on throughout.
click_on '#v-subtitle'
waitfor 10 "!($SHOWING)" || fail "CC did not turn the subtitles off"
shot subtitles-off
click_on '#v-subtitle'
waitfor 10 "$SHOWING" || fail "CC did not turn the subtitles on again"
sleep 1.5
[ "$(inspect "$PLAYING_ON")" = "true" ] || fail "turning subtitles on again left the video: $(inspect "({ view: S.view, playing: S.isPlaying, paused: $VIDEO.paused, open: document.getElementById('video-overlay').className })")"
advancing || fail "the video stopped after CC"
[ "$(inspect "$SHOWING")" = "true" ] || fail "the subtitles went away again"
shot subtitles-on-again
echo "CC: off and on again, the video playing on"

# 3. Our MPRIS player while the video plays (the names on the bus are
# printed: the web engine publishes the video element as one of its own,
# which it offers no way to turn off).
names=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.ListNames | grep -o "org\.mpris\.MediaPlayer2\.[^']*" || true)
echo "MPRIS players: $(echo $names)"
grep -qx "org.mpris.MediaPlayer2.ostrel" <<<"$names" || fail "our MPRIS player is not on the bus: $(echo $names)"

# 4. The rates, both ways.
MPRIS=(--session --dest org.mpris.MediaPlayer2.ostrel --object-path /org/mpris/MediaPlayer2)
prop() { gdbus call "${MPRIS[@]}" --method org.freedesktop.DBus.Properties.Get "$1" "$2"; }
set_rate() { gdbus call "${MPRIS[@]}" --method org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Rate "<$1>" >/dev/null; }
rate_is() { [ "$(prop org.mpris.MediaPlayer2.Player Rate)" = "(<$1>,)" ]; }
[ "$(prop org.mpris.MediaPlayer2.Player MinimumRate)" = "(<0.5>,)" ] || fail "MinimumRate $(prop org.mpris.MediaPlayer2.Player MinimumRate)"
[ "$(prop org.mpris.MediaPlayer2.Player MaximumRate)" = "(<2.0>,)" ] || fail "MaximumRate $(prop org.mpris.MediaPlayer2.Player MaximumRate)"
rate_is 1.0 || fail "Rate at start $(prop org.mpris.MediaPlayer2.Player Rate)"
# set, what the player takes (the page; the bus), what the video's button shows
while read -r asked want bus label; do
  set_rate "$asked"
  waitfor 20 "S.settings.playbackRate === $want && $VIDEO.playbackRate === $want && document.getElementById('v-speed').textContent === '$label'" ||
    fail "Rate $asked: the page has $(inspect "[S.settings.playbackRate, $VIDEO.playbackRate, document.getElementById('v-speed').textContent]")"
  for _ in $(seq 1 20); do rate_is "$bus" && break; sleep 0.25; done
  rate_is "$bus" || fail "Rate $asked reads $(prop org.mpris.MediaPlayer2.Player Rate)"
done <<'ROWS'
1.5 1.5 1.5 1.5x
5.0 2 2.0 2x
0.1 0.5 0.5 0.5x
0.0 0.5 0.5 0.5x
ROWS
inspect "setPlaybackRate(1.25), true" >/dev/null
for _ in $(seq 1 20); do rate_is 1.25 && break; sleep 0.25; done
rate_is 1.25 || fail "the page's speed did not reach Rate: $(prop org.mpris.MediaPlayer2.Player Rate)"
types=$(prop org.mpris.MediaPlayer2 SupportedMimeTypes)
for t in audio/mpeg audio/flac video/mp4 video/webm; do
  grep -q "'$t'" <<<"$types" || fail "SupportedMimeTypes lacks $t: $types"
done
echo "MPRIS rates follow the player's speeds; media types listed"

# 5. Full screen and back.
click_on '#v-fullscreen'
sleep 1.5
window_geometry
full="$GEOMETRY"
shot video-fullscreen
echo "video fullscreen: $normal -> $full"
[ "$full" = "1280x720+0+0" ] || fail "video fullscreen did not cover the screen ($full)"
xdotool key Escape
back=""
for _ in $(seq 1 20); do
  sleep 0.5
  window_geometry
  [ "$GEOMETRY" = "$normal" ] && { back=1; break; }
done
sleep 1
shot video-after-fullscreen
[ -n "$back" ] || fail "the window did not return to $normal after full screen (now $GEOMETRY)"
id=$(xdotool search --name '^Ostrel Media Player$' | head -1)
state=$(xprop -id "$id" _NET_WM_STATE)
echo "after full screen: $GEOMETRY, $state"
! grep -q FULLSCREEN <<<"$state" || fail "the window manager still holds the window full screen"
[ "$(inspect "$PLAYING_ON")" = "true" ] || fail "the video did not go on playing in the window"

stop_player
[ "$STATUS" = "0" ] || fail "ostrel exited with ${STATUS:-nothing}"
echo "PASS"
