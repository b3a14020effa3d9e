#!/usr/bin/env bash
# Covers in the real window: a folder of files whose covers sit in the tag
# layouts real taggers write (tests/integration/cover_layouts.mjs) is scanned
# through ostrel-bridge; the real player then starts on that library, its
# start-up sweep makes the thumbnails, and the page shows them. Passes when
# every file has its thumbnail and the window shows each cover's colour.
# Usage (inside an X server, e.g. from xvfb-run):
#   covers_smoke.sh <ostrel> <ostrel-bridge> [screenshot.png]
set -euo pipefail

EXE=$(readlink -f "$1")
BRIDGE=$(readlink -f "$2")
SHOT=${3:-}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
. "$SRC/tests/smoke/player-window.sh"
private_world

node "$SRC/tests/integration/cover_layouts.mjs" "$WORK/music"
count=$(find "$WORK/music" -maxdepth 1 -type f | wc -l)

# The scan, through the bridge (the folder dialog's job in the window).
OSTREL_BRIDGE="$BRIDGE" node --input-type=module -e "
  import { Bridge } from '$SRC/tests/e2e/bridge.mjs';
  const b = await Bridge.start({ home: process.env.HOME });
  await b.call('scanLibrary', '$WORK/music');
  await b.waitFor((l) => l.eval === 'window.scanLibraryCallback($count, \'\')');
  await b.close();
"

start_player

# Every file gets its thumbnail from the start-up sweep.
thumbs="$HOME/OstrelMediaPlayer/thumbs"
for _ in $(seq 1 120); do
  kill -0 "$PID" 2>/dev/null || { cat "$WORK/out.log" >&2; fail "ostrel ended early"; }
  made=$(find "$thumbs" -name 't*.jpg' 2>/dev/null | grep -vc part || true)
  [ "$made" -ge "$count" ] && break
  sleep 0.5
done
[ "$made" -ge "$count" ] || fail "$made of $count thumbnails made"

# The page shows them: each cover's colour covers a patch of the window.
geometry=""
shown=""
for _ in $(seq 1 40); do
  sleep 1.5
  window_geometry || continue
  import -window root -crop "$GEOMETRY" +repage "$WORK/shot.png" 2>/dev/null || continue
  missing=""
  for colour in red lime blue yellow magenta cyan orange purple; do
    share=$(convert "$WORK/shot.png" -fuzz 12% -fill black +opaque "$colour" -fill white -opaque "$colour" \
            -format "%[fx:mean]" info:)
    # At least a 40 x 40 patch of a 1380 x 920 window.
    awk -v s="$share" 'BEGIN { exit !(s > 0.0012) }' || missing="$missing $colour"
  done
  if [ -z "$missing" ]; then shown=yes; break; fi
done
[ -n "$SHOT" ] && cp "$WORK/shot.png" "$SHOT" 2>/dev/null || true
[ -n "$shown" ] || fail "covers not shown in the window:$missing"

stop_player
[ "$STATUS" = 0 ] || fail "ostrel did not end cleanly"
echo "PASS: $count covers shown"
