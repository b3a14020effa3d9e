#!/usr/bin/env bash
# The desktop entry in the real window: the running player wrote its entry;
# the desktop's own launcher (gio launch, which runs the entry's Exec line
# with the file) starts a second player that hands the file over and ends;
# the running one adds it and its page plays it. One window throughout.
# Usage (inside an X server, e.g. from xvfb-run):
#   desktop_handoff_smoke.sh <ostrel> [screenshot.png]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOT=${2:-}
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/player-window.sh"
WORK=$(mktemp -d)
PID=""; PULSE=""
cleanup() {
  if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill -KILL "$PID" 2>/dev/null || true; fi
  if [ -n "$PULSE" ]; then kill -TERM "$PULSE" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/out.log" ] && tail -20 "$WORK/out.log" >&2; exit 1; }

export HOME="$WORK/home" TMPDIR="$WORK/tmp" XDG_RUNTIME_DIR="$WORK/run" GSETTINGS_BACKEND=memory
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME PULSE_SERVER
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A file with the awkward characters of real music folders.
mkdir -p "$WORK/My Music"
AUDIO="$WORK/My Music/it's a ünïcødé tone.flac"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" \
  -c:a flac "$AUDIO"

# A sound server of our own, so the page's media element has an output.
pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
  --load="module-null-sink sink_name=smoke rate=48000" --load="module-native-protocol-unix" \
  2>"$WORK/pulse.log" || fail "pulseaudio did not start: $(cat "$WORK/pulse.log")"
PULSE=$(cat "$XDG_RUNTIME_DIR/pulse/pid")

PORT=$((20000 + RANDOM % 20000))
WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:$PORT "$EXE" >"$WORK/out.log" 2>&1 &
PID=$!
inspect() { node --experimental-websocket --no-warnings "$HERE/inspector_eval.mjs" "127.0.0.1:$PORT" "$1"; }
wait_for_window "$PID" "$WORK/out.log"
inspect "true" >/dev/null || fail "the page could not be reached"

# 1. The entry the player wrote for itself.
ENTRY="$HOME/.local/share/applications/ostrel-media-player.desktop"
[ -s "$ENTRY" ] || fail "no desktop entry at $ENTRY"
grep -q "^Exec=\"$EXE\" %F$" "$ENTRY" || fail "unexpected Exec line: $(grep ^Exec "$ENTRY")"
[ -s "$HOME/.local/share/icons/hicolor/48x48/apps/ostrel-media-player.png" ] || fail "no 48 px icon"

# 2. The desktop opens the file with it: the Exec line runs a second player.
gio launch "$ENTRY" "$AUDIO" || fail "gio launch failed"

# 3. The running player plays it.
playing=""
for _ in $(seq 1 60); do
  sleep 0.5
  playing=$(inspect "[...document.querySelectorAll('audio,video')].some((m) => !m.paused && m.currentTime > 0.5)")
  [ "$playing" = true ] && break
done
[ "$playing" = true ] || fail "the page is not playing the handed-over file"
python3 - "$HOME/OstrelMediaPlayer/library.json" "$AUDIO" <<'PY' || fail "the file is not in the library once"
import json, sys
lib = json.load(open(sys.argv[1]))
paths = [m["filePath"] for m in (lib.get("media") or [])]
sys.exit(0 if paths.count(sys.argv[2]) == 1 else 1)
PY
echo "playing the handed-over file"

# 4. Still one player and one window.
windows=$(xwininfo -root -tree | grep -c '"Ostrel Media Player"' || true)
[ "$windows" -eq 1 ] || fail "$windows windows titled 'Ostrel Media Player'"
[ -n "$SHOT" ] && import -window root "$SHOT" 2>/dev/null || true

kill -TERM "$PID"
for _ in $(seq 1 60); do kill -0 "$PID" 2>/dev/null || break; sleep 0.5; done
PID=""
echo "PASS"
