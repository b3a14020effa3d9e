#!/usr/bin/env bash
# The real player's window on a small screen (run inside an X server of
# 1280 x 720, e.g. xvfb-run -s '-screen 0 1280x720x24'):
#   1. a first start opens the window inside the screen, centred;
#   2. where the user puts it is remembered in settings.json;
#   3. the next start opens it there again;
#   4. a remembered place off every monitor opens centred instead.
# Usage: window_fit_smoke.sh <ostrel> [screenshot.png]
set -euo pipefail

EXE=$(readlink -f "$1")
SHOT=${2:-}
. "$(dirname "$0")/player-window.sh"
private_world
SETTINGS="$HOME/OstrelMediaPlayer/settings.json"

read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

# Starts the player and waits for its window; sets WIN (id) and GEOM (w h x y).
start() {
  start_player
  WIN=$(xdotool search --onlyvisible --name '^Ostrel Media Player$' 2>/dev/null | head -1 || true)
  [ -n "$WIN" ] || fail "no window id for the mapped window"
  sleep 1  # let the first configure settle
  geometry
}

geometry() {
  local info
  info=$(xwininfo -id "$WIN")
  GEOM=$(awk '/Width:/ {w=$NF} /Height:/ {h=$NF} /Absolute upper-left X/ {x=$NF}
              /Absolute upper-left Y/ {y=$NF} END {print w, h, x, y}' <<<"$info")
}

stop() {
  stop_player
  [ -n "$STATUS" ] || fail "still running 30 s after SIGTERM"
}

expect_centred_inside() {
  read -r w h x y <<<"$GEOM"
  [ "$w" -le "$SCREEN_W" ] && [ "$h" -le "$SCREEN_H" ] || fail "$1: ${w}x${h} larger than the screen"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$SCREEN_W" ] && [ $((y + h)) -le "$SCREEN_H" ] ||
    fail "$1: ${w}x${h}+${x}+${y} not inside ${SCREEN_W}x${SCREEN_H}"
  local dx=$(((SCREEN_W - w) / 2 - x)) dy=$(((SCREEN_H - h) / 2 - y))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "$1: ${w}x${h}+${x}+${y} not centred"
  echo "$1: ${w}x${h}+${x}+${y}"
}

setting() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$SETTINGS" "$1"; }

# 1. First start: the whole window on the screen, centred.
start
expect_centred_inside "first start"
# The whole player on screen: wait until the page is drawn, then keep a picture.
if [ -n "$SHOT" ]; then
  for _ in $(seq 1 40); do
    sleep 1.5
    import -window root "$WORK/shot.png" 2>/dev/null || continue
    [ "$(convert "$WORK/shot.png" -format %k info:)" -ge 64 ] && break
  done
  cp "$WORK/shot.png" "$SHOT" 2>/dev/null || true
fi

# 2. The user moves and resizes it; the settings follow once it settles.
xdotool windowsize "$WIN" 900 600
xdotool windowmove "$WIN" 40 30
sleep 2
for _ in $(seq 1 20); do
  [ -f "$SETTINGS" ] && [ "$(setting windowWidth)" = 900 ] && break
  sleep 0.5
done
[ "$(setting windowWidth)" = 900 ] && [ "$(setting windowHeight)" = 600 ] ||
  fail "size not remembered: $(cat "$SETTINGS" 2>/dev/null)"
[ "$(setting windowX)" = 40 ] && [ "$(setting windowY)" = 30 ] ||
  fail "place not remembered: $(cat "$SETTINGS")"
stop

# 3. The next start opens it there.
start
[ "$GEOM" = "900 600 40 30" ] || fail "reopened at $GEOM, not 900 600 40 30"
echo "reopened: $GEOM"
stop

# 4. A place on a monitor that is gone: the same size, centred.
python3 - "$SETTINGS" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
s.update(windowX=4000, windowY=3000, windowWidth=900, windowHeight=600)
json.dump(s, open(sys.argv[1], "w"), indent=2)
PY
start
expect_centred_inside "off-screen place"
read -r w h _ _ <<<"$GEOM"
[ "$w $h" = "900 600" ] || fail "size $w x $h, not the remembered 900 x 600"
stop
echo "PASS"
