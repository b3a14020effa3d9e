#!/usr/bin/env bash
# The window thread never waits on a child process, in the real window:
# with an ffprobe that takes 10 s on PATH, the page starts a probe and then
# calls getSettings and getLibrary while the probe is in flight; each must
# answer at once (the aim is 0.2 s), and the probe still ends with its record.
# Usage (inside an X server, e.g. from xvfb-run):
#   slow_probe_smoke.sh <ostrel> [screenshot.png]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOT=${2:-}
. "$(dirname "$0")/player-window.sh"
private_world

SONG="$WORK/music/song one.ogg"
mkdir -p "$WORK/music" "$WORK/bin"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:duration=3" -c:a libvorbis "$SONG"
# The stand-in marks when it starts and ends, so the test knows the probe
# is running while the calls are made.
cat >"$WORK/bin/ffprobe" <<SH
#!/bin/sh
touch "$WORK/probe-started"
sleep 10
touch "$WORK/probe-ended"
exit 1
SH
chmod +x "$WORK/bin/ffprobe"
export PATH="$WORK/bin:$PATH"

use_inspector
start_player
inspect "true" >/dev/null || fail "the page could not be reached"

song_js=$(node -e 'process.stdout.write(JSON.stringify(process.argv[1]))' "$SONG")
inspect "(window.__probe = { started: performance.now() },
  probeFile($song_js).then((r) => { window.__probe.record = r; window.__probe.ended = performance.now(); }),
  true)" >/dev/null
for _ in $(seq 1 40); do [ -e "$WORK/probe-started" ] && break; sleep 0.25; done
[ -e "$WORK/probe-started" ] || fail "the probe did not start the stand-in ffprobe"

# Five rounds of both calls, each timed in the page from call to answer
# (the inspector hands back plain values, not promises: the page keeps the
# result and the test asks for it).
inspect "(window.__waits = null, (async () => {
  const waits = [];
  for (let i = 0; i < 5; i++) {
    for (const name of ['getSettings', 'getLibrary']) {
      const t0 = performance.now();
      const answer = await window[name]();
      waits.push(answer == null ? -1 : Math.round(performance.now() - t0));
    }
  }
  window.__waits = waits.join(' ');
})(), true)" >/dev/null
waits=null
for _ in $(seq 1 40); do
  waits=$(inspect "window.__waits")
  [ "$waits" != null ] && break
  sleep 0.25
done
waits=${waits//\"/}
[ ! -e "$WORK/probe-ended" ] || fail "the probe ended before the calls were done: nothing was measured"
echo "answers while probing (ms): $waits"
# Each call at once: the median within the 0.2 s aim; the slowest within a
# second, room for a loaded machine that still fails any call held behind
# the 10 s probe.
node -e '
  const w = process.argv[1].trim().split(/\s+/).map(Number).sort((a, b) => a - b);
  if (w.length !== 10 || !w.every((ms) => ms >= 0)) { console.error("not ten answers"); process.exit(1); }
  const median = w[Math.floor(w.length / 2)];
  if (median > 200) { console.error(`median ${median} ms`); process.exit(1); }
  if (w[w.length - 1] > 1000) { console.error(`slowest ${w[w.length - 1]} ms`); process.exit(1); }
' "$waits" || fail "calls waited behind the probe"
[ -n "$SHOT" ] && import -window root -crop "$GEOMETRY" +repage "$SHOT" 2>/dev/null || true

# The probe itself ran its 10 s and answered with the file's record.
probe=null
for _ in $(seq 1 60); do
  probe=$(inspect "window.__probe.record ? { took: window.__probe.ended - window.__probe.started, filePath: window.__probe.record.filePath } : null")
  [ "$probe" != null ] && break
  sleep 0.5
done
echo "probe: $probe"
node -e '
  const p = JSON.parse(process.argv[1]);
  process.exit(p && p.took >= 9000 && p.filePath === process.argv[2] ? 0 : 1);
' "$probe" "$SONG" || fail "the probe did not answer after its 10 s with the file's record"

stop_player
[ "$STATUS" = 0 ] || fail "exit status ${STATUS:-none: still running 30 s after SIGTERM}"
echo "PASS"
