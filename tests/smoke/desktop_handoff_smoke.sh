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
. "$(dirname "$0")/player-window.sh"
private_world

# A file with the awkward characters of real music folders.
mkdir -p "$WORK/My Music"
AUDIO="$WORK/My Music/it's a ünïcødé tone.flac"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" \
  -c:a flac "$AUDIO"

# A sound server of our own, so the page's media element has an output.
start_pulse smoke rate=48000

use_inspector
start_player
inspect "true" >/dev/null || fail "the page could not be reached"

# 1. The entry the player wrote for itself.
ENTRY="$HOME/.local/share/applications/ostrel-media-player.desktop"
[ -s "$ENTRY" ] || fail "no desktop entry at $ENTRY"
# Quoted only when the path needs it (a space, a quote, ...), so generic
# xdg-open, which splits the line naively, can run it.
case "$EXE" in
  *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?#\(\)\`]*) want="Exec=\"$EXE\" %F" ;;
  *) want="Exec=$EXE %F" ;;
esac
grep -qxF "$want" "$ENTRY" || fail "unexpected Exec line: $(grep ^Exec "$ENTRY")"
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

stop_player
echo "PASS"
