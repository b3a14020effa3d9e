#!/usr/bin/env bash
# The in-process player in the real window, heard: a private PulseAudio with
# a null sink, the player under a virtual X server, and from its page (through
# WebKit's remote inspector) nativePlay on a 2 s 440 Hz file. The sink's
# monitor must carry the tone (non-silent, near 440 Hz), and the page must
# get progress reports and then (0, 0).
# Usage (inside an X server, e.g. from xvfb-run):
#   native_audio_smoke.sh <ostrel> [screenshot.png]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOT=${2:-}
. "$(dirname "$0")/player-window.sh"
private_world

AUDIO="$WORK/tone 440.flac"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
  -af "pan=stereo|c0=c0|c1=c0" -c:a flac "$AUDIO"

# 1. A sound server of our own whose default sink records nothing to hardware.
start_pulse smoke rate=48000
parec -d smoke.monitor --format=s16le --rate=48000 --channels=2 >"$WORK/capture.raw" &
PAREC=$!
KILL_AT_EXIT+=("$PAREC")

# 2. The player, inspectable from this machine only.
use_inspector
start_player

# The page's progress handler is wrapped to keep every report.
inspect "(() => { const seen = window.__nativeReports = []; const own = window.onNativeProgress;
  window.onNativeProgress = (p, d) => { seen.push([p, d]); if (own) own(p, d); }; return true; })()" >/dev/null \
  || fail "the page could not be reached"
# The inspector does not wait for promises: the answer is kept and polled.
path_js=$(node -e 'process.stdout.write(JSON.stringify(process.argv[1]))' "$AUDIO")
inspect "(nativePlay($path_js).then((r) => { window.__nativeAnswer = r; }), true)" >/dev/null
answer=null
for _ in $(seq 1 20); do
  answer=$(inspect "window.__nativeAnswer ?? null")
  [ "$answer" != null ] && break
  sleep 0.25
done
echo "nativePlay: $answer"
grep -q '"ok":true' <<<"$answer" || fail "nativePlay answered $answer"

# 3. The end reaches the page.
reports=""
for _ in $(seq 1 40); do
  sleep 0.5
  reports=$(inspect "window.__nativeReports")
  grep -q '\[0,0\]' <<<"$reports" && break
done
echo "reports: $reports"
grep -q '\[0,0\]' <<<"$reports" || fail "no end report"
ticks=$(node -e 'const r = JSON.parse(process.argv[1]); console.log(r.filter(([p, d]) => d > 0).length)' "$reports")
[ "$ticks" -ge 4 ] || fail "only $ticks progress reports for 2 s"
[ -n "$SHOT" ] && import -window root "$SHOT" 2>/dev/null || true

# 4. The tone came out of the sink.
sleep 0.5
kill -TERM "$PAREC"; wait "$PAREC" 2>/dev/null || true; PAREC=""
# The silence before and after is trimmed: what is left is the tone alone.
stats=$(sox -t raw -r 48000 -e signed -b 16 -c 2 "$WORK/capture.raw" -n \
  silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse remix 1 stat 2>&1)
max=$(awk '/Maximum amplitude/ {print $3}' <<<"$stats")
freq=$(awk '/Rough   frequency/ {print $3}' <<<"$stats")
length=$(awk '/Length \(seconds\)/ {print $3}' <<<"$stats")
echo "heard: ${length:-0} s of sound, peak ${max:-0} (0.0625 expected: 1/8 at volume 0.8), ~${freq:-0} Hz"
awk -v m="${max:-0}" 'BEGIN {exit !(m > 0.05 && m < 0.08)}' || fail "the sink did not hear the tone at its level"
awk -v f="${freq:-0}" 'BEGIN {exit !(f > 400 && f < 480)}' || fail "not the 440 Hz tone"
awk -v l="${length:-0}" 'BEGIN {exit !(l > 1.8 && l < 2.3)}' || fail "not 2 s of sound: wrong speed or cut short"

stop_player
echo "PASS"
