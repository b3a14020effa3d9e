#!/usr/bin/env bash
# The player's sound and picture in its real window, as a user meets them:
# a private PulseAudio server with a null sink stands in for the speakers and
# its monitor is recorded. Checks, with screenshots kept in <shots dir>:
#   1. a generated 30 s tone plays from a click on its card, its time
#      advancing, real samples reach the sound server, and after a seek near
#      its end it plays to the end and the queue moves on;
#   2. the lyrics panel follows the .lrc beside it (the active line moves);
#   3. the immersive view animates;
#   4. the video that follows shows moving frames with the subtitles of the
#      .srt beside it, goes fullscreen from the window's maximise button and
#      comes back with Escape; a second Escape closes it;
#   5. the saved equaliser acts on the live audio graph: the same tone with
#      every band at -12 dB reaches the speakers far quieter than flat.
# Usage (inside an X server, e.g. xvfb-run -a -s "-screen 0 1600x1000x24"):
#   av_smoke.sh <ostrel> <shots dir>
set -euo pipefail

EXE=$(readlink -f "$1")
SHOTS=$(mkdir -p "$2" && cd "$2" && pwd)
. "$(dirname "$0")/player-window.sh"
private_world
GEOMETRY=""; REC=""
# A failed run's shots are kept apart (<shots dir>-failed), so that a retry
# does not overwrite them.
fail() {
  echo "FAIL: $*" >&2
  [ -n "$GEOMETRY" ] && import -window root "$SHOTS/failure.png" 2>/dev/null
  [ -f "$WORK/out.log" ] && tail -20 "$WORK/out.log" >&2
  rm -rf "$SHOTS-failed"; cp -r "$SHOTS" "$SHOTS-failed"
  exit 1
}
mkdir -p "$HOME/OstrelMediaPlayer" "$WORK/media"
start_pulse speakers

# Media: a 440 Hz tone with synchronised lyrics, and a video whose lower
# half is plain (so subtitles stand out) with a test card moving above.
M="$WORK/media"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" -ac 2 "$M/tone.wav"
for i in $(seq 0 14); do printf '[00:%02d.00]Line %d\n' $((i * 2)) "$i"; done > "$M/tone.lrc"
ff -f lavfi -i "color=c=0x182040:s=640x360:r=25:d=30" -f lavfi -i "testsrc=s=120x120:r=25:d=30" \
  -f lavfi -i "sine=frequency=330:duration=30" \
  -filter_complex "[0][1]overlay=x='20+mod(t*90,480)':y=20" -c:v libvpx -b:v 300k -deadline realtime -cpu-used 8 -c:a libvorbis -shortest "$M/clip.webm"
printf '1\r\n00:00:00,300 --> 00:00:29,000\r\nSUBTITLES BESIDE THE VIDEO\r\n' > "$M/clip.srt"

entry() { # id path title type duration added
  printf '{"id":%s,"filePath":"%s","title":"%s","artist":"Generated","album":"Unknown Album","genre":"","year":"","duration":%s,"durationStr":"","bitrate":"","codec":"","width":0,"height":0,"sampleRate":"","channels":0,"fileSize":0,"mediaType":"%s","thumbnail":"","color":"#3366cc","dateAdded":"%s","dateModified":"%s","playCount":0,"lastPlayed":"","favorite":false}' \
    "$1" "$2" "$3" "$5" "$4" "$6" "$6"
}
library() { # entries...
  local IFS=,
  printf '{"media":[%s],"playlists":null,"nextId":3,"nextPid":1}' "$*" > "$HOME/OstrelMediaPlayer/library.json"
}
TONE=$(entry 1 "$M/tone.wav" "Tone" audio 30 2026-01-02T00:00:00Z)
CLIP=$(entry 2 "$M/clip.webm" "Clip" video 30 2026-01-01T00:00:00Z)
settings() { # eqPreset eqBands
  printf '{"theme":"ostrel","language":"en","volume":0.8,"isMuted":false,"windowWidth":1380,"windowHeight":920,"eqPreset":"%s","eqBands":%s,"shuffleOn":false,"repeatMode":"none","visualizerMode":0,"layout":"grid","sortField":"dateAdded","sortDir":"desc","visualizerOn":true}' "$1" "$2" \
    > "$HOME/OstrelMediaPlayer/settings.json"
}

# The window's place comes from window_geometry (WX, WY, GEOMETRY); page
# coordinates are for its 1380x920 layout (first card, bar art, lyrics and
# equaliser buttons, the strip's maximise).
start_app() {
  start_player
  # Ready once the bar is drawn (the loading cover is one flat colour).
  for _ in $(seq 1 120); do
    import -window root -crop 1300x100+$((WX + 40))+$((WY + 790)) +repage "$WORK/probe.png"
    [ "$(convert "$WORK/probe.png" -format %k info:)" -gt 40 ] && break
    sleep 0.5
  done
  sleep 2
}
stop_app() { stop_player; }
click() { xdotool mousemove --sync $((WX + $1)) $((WY + $2)) click 1; sleep 0.3; }
# Share of pixels that differ between two shots within a region WxH+X+Y.
# Differs when more than $4 (default 20) pixels changed.
differs() {
  local d
  convert "$SHOTS/$1.png" -crop "$3" +repage "$WORK/a.png"
  convert "$SHOTS/$2.png" -crop "$3" +repage "$WORK/b.png"
  d=$(compare -metric AE -fuzz 8% "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true)
  echo "  $1 vs $2 ($3): ${d%% *} pixels differ"
  [ "${d%%.*}" -gt "${4:-20}" ] 2>/dev/null
}
# Waits (at most $3 tries, default 60, ~30 s) until region $2 of the screen differs from that
# region of shot $1; only the small region is grabbed each time.
await_change() {
  local size=${2%%+*} rest=${2#*+}
  convert "$SHOTS/$1.png" -crop "$2" +repage "$WORK/ref.png"
  for _ in $(seq 1 "${3:-60}"); do
    import -window root -crop "${size}+$((WX + ${rest%%+*}))+$((WY + ${rest#*+}))" +repage "$WORK/now.png"
    d=$(compare -metric AE -fuzz 8% "$WORK/ref.png" "$WORK/now.png" null: 2>&1 || true)
    [ "${d%%.*}" -gt 20 ] 2>/dev/null && return 0
    sleep 0.3
  done
  return 1
}
record() { parec -d speakers.monitor --format=s16le --rate=44100 --channels=2 >"$WORK/$1.raw" & REC=$!; KILL_AT_EXIT+=("$REC"); }
stop_record() { kill "$REC" 2>/dev/null || true; wait "$REC" 2>/dev/null || true; REC=""; }
# Peak level of a recording, 0..1; and its loudest 50 ms RMS in dB (steady
# level, free of clicks).
peak() { sox -t raw -r 44100 -e signed -b 16 -c 2 "$WORK/$1.raw" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
level() { sox -t raw -r 44100 -e signed -b 16 -c 2 "$WORK/$1.raw" -n stats 2>&1 | awk '/RMS Pk dB/ {print $4}'; }

# --- 1-4: flat equaliser, visualiser on (so the audio graph carries the tone)
settings flat '[0,0,0,0,0,0,0,0,0,0]'
library "$TONE" "$CLIP"
# Served on loopback so that a failure can say where playback stood.
use_inspector
start_app
echo "window: $GEOMETRY"
shot av-start
record flat
click 364 300                  # the tone's card
# Every step waits for what the user would see: on a busy machine the
# engine's clock itself runs late. Started: the bar shows the title.
await_change av-start 210x30+90+815 || fail "the tone did not start"
shot tone-early
click 1137 846                 # lyrics
await_change tone-early 300x500+1040+150 || fail "no lyrics panel"
shot tone-lyrics-a
await_change tone-lyrics-a 300x500+1040+150 || fail "the lyrics panel did not follow the song"
shot tone-lyrics-b
click 59 846                   # the bar's art opens the immersive view
await_change tone-lyrics-b 740x140+320+560 || fail "no immersive view"
shot immersive-a
sleep 0.4; shot immersive-b
xdotool key Escape
sleep 0.5
click 860 856                  # seek to the last seconds of the tone
echo "  streams at the sound server: $(pactl list short sink-inputs | wc -l)"

# The tone ends and the queue moves on to the video: the overlay's black
# covers the window. Its picture is wider than the window is high, so once
# frames come it fills the window's width and the black stays above and
# below it: the band along the window's top is black from the moment the
# overlay opens (every other view draws its header there). (Comparisons
# wait until the end: on a busy machine each one takes seconds.)
seen=""
for _ in $(seq 1 120); do
  import -window root -crop 1000x30+$((WX + 5))+$((WY + 5)) +repage "$WORK/probe.png"
  light=$(convert "$WORK/probe.png" -format "%[fx:maxima]" info:)
  awk -v d="$light" 'BEGIN { exit !(d < 0.02) }' && { seen=1; break; }
  sleep 0.5
done
if [ -z "$seen" ]; then
  echo "  the overlay was not seen"; shot overlay-unseen
  echo "  the page: $(inspect "(() => { const a = document.getElementById('audio-el'); return { at: a.currentTime, length: a.duration, paused: a.paused, ended: a.ended, ready: a.readyState, network: a.networkState, error: a.error && a.error.code, playing: S.isPlaying, index: S.currentIndex, shownAt: S.currentTime }; })()" 2>&1 || true)"
fi
sleep 1.0; shot video-a
sleep 0.8; shot video-b
sleep 2.0; shot video-c         # a later frame too: a busy machine may hold one back
normal="$GEOMETRY"
click $(( ${normal%%x*} - 69 )) 16   # the strip's maximise button: video fullscreen
sleep 1.5; window_geometry; fullscreen="$GEOMETRY"; shot video-fullscreen
xdotool key Escape; sleep 1.5; window_geometry; restored="$GEOMETRY"
xdotool key Escape; sleep 0.8; shot video-closed
stop_record
stop_app

differs tone-early tone-lyrics-b 440x40+440+830 || fail "the tone's time did not advance"
differs immersive-a immersive-b 740x240+320+560 100 || fail "the immersive view does not move"
flat=$(peak flat)
awk -v r="$flat" 'BEGIN { exit !(r > 0.03) }' || fail "no sound reached the speakers (peak $flat)"
echo "tone: peak $flat at the speakers"
differs video-a video-b 1380x300+0+100 200 || differs video-a video-c 1380x300+0+100 200 ||
  fail "the video shows no moving frames"
# Subtitle text: light pixels in the middle of the picture's bottom line,
# just above the control bar, where the engine draws the cue.
bright=$(convert "$SHOTS/video-b.png" -crop 700x70+340+785 +repage -colorspace Gray -threshold 70% -format "%[fx:mean*w*h]" info:)
awk -v n="$bright" 'BEGIN { exit !(n > 300) }' || fail "no subtitles shown ($bright bright pixels)"
echo "video fullscreen: $normal -> $fullscreen -> $restored"
[ "$fullscreen" != "$normal" ] || fail "video fullscreen did not grow the window"
[ "$restored" = "$normal" ] || fail "Escape did not restore the window"
differs video-b video-closed 1380x200+0+720 2000 || fail "the second Escape did not close the video"

# --- 5: every band at -12 dB; the same tone must arrive far quieter.
# The tone alone, so that nothing follows it.
settings custom '[-12,-12,-12,-12,-12,-12,-12,-12,-12,-12]'
library "$TONE"
start_app
shot cut-start
record cut
click 364 300
await_change cut-start 210x30+90+815 || fail "the tone did not start again"
sleep 2
stop_record
click 690 822                  # pause
click 1170 846                 # the equaliser panel shows the saved bands
sleep 0.8; shot equalizer
# At rest with the equaliser open: paused, nothing animates.
sleep 5
WEB=$(pgrep -P "$PID" -f WebKitWebProcess | head -1)
# Without a GPU the player chose software painting before GTK and the
# engine started: its web process inherited the choice.
if ! ls /dev/dri/renderD* >/dev/null 2>&1 && [ -z "${GDK_RENDERING:-}${WEBKIT_SKIA_ENABLE_CPU_RENDERING:-}" ]; then
  tr '\0' '\n' < "/proc/$WEB/environ" | grep -qx 'GDK_RENDERING=image' ||
    fail "no GDK_RENDERING=image in the engine's environment"
  tr '\0' '\n' < "/proc/$WEB/environ" | grep -qx 'WEBKIT_SKIA_ENABLE_CPU_RENDERING=1' ||
    fail "no CPU painting chosen for the engine"
fi
ticks() { awk '{print $14 + $15}' "/proc/$WEB/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
idle=$(awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz / 10 * 100 }')
echo "web process at rest with the equaliser open: $idle % of a core"
shot equalizer-rest
stop_app
flat_db=$(level flat); cut_db=$(level cut)
echo "tone level: flat $flat_db dB, all bands at -12 dB $cut_db dB"
awk -v c="$cut_db" -v f="$flat_db" 'BEGIN { exit !(c < f - 6) }' || fail "the equaliser did not change the sound"
awk -v c="$idle" 'BEGIN { exit !(c < 2) }' || fail "the page is busy at rest ($idle % of a core)"
echo PASS
