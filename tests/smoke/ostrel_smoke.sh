#!/usr/bin/env bash
# The real player under a virtual X server: it opens its window and draws its
# page, ends on SIGTERM with the library saved, and leaves no temporary files.
# With "no-temp" as the third argument the temporary folder does not exist:
# the page must still be drawn (loaded as text) and nothing is written there.
# Usage (inside an X server, e.g. from xvfb-run):
#   ostrel_smoke.sh <ostrel> [screenshot.png] [no-temp]
# Generous waits throughout: the machine may be busy with other builds.
set -euo pipefail

EXE=$(readlink -f "$1")
SHOT=${2:-}
MODE=${3:-}
. "$(dirname "$0")/player-window.sh"
private_world
[ "$MODE" != no-temp ] || rmdir "$TMPDIR"

# 1. The window appears, mapped, with the player's title.
start_player
geometry=$GEOMETRY
echo "window: $geometry"

# While it runs, its page and icon copies exist in the temporary folder.
if [ "$MODE" != no-temp ]; then
  ls "$TMPDIR"/ostrel-ui-*.html >/dev/null 2>&1 || fail "no ostrel-ui-*.html in TMPDIR while running"
  ls "$TMPDIR"/ostrel-icon-*.ico >/dev/null 2>&1 || fail "no ostrel-icon-*.ico in TMPDIR while running"
fi

# 2. The page is drawn: the window's pixels are neither one flat colour nor
# (nearly) all white. Retried, since the first paint can take a while.
drawn=""
for _ in $(seq 1 40); do
  sleep 1.5
  import -window root -crop "$geometry" +repage "$WORK/shot.png" 2>/dev/null || continue
  colours=$(convert "$WORK/shot.png" -format %k info:)
  # Share of pure-white pixels, 0..1.
  white=$(convert "$WORK/shot.png" -fill black +opaque white -format "%[fx:mean]" info:)
  if [ "$colours" -ge 16 ] && awk -v w="$white" 'BEGIN { exit !(w < 0.97) }'; then
    drawn="$colours colours, white share $white"
    break
  fi
done
[ -n "$SHOT" ] && cp "$WORK/shot.png" "$SHOT" 2>/dev/null || true
[ -n "$drawn" ] || fail "the page was not drawn (last: ${colours:-none} colours, white share ${white:-?})"
echo "page: $drawn"

# 3. SIGTERM: the library is saved, the loop ends, the process exits 0.
stop_player
[ -n "$STATUS" ] || fail "ostrel still running 30 s after SIGTERM"
[ "$STATUS" -eq 0 ] || { cat "$WORK/out.log" >&2; fail "exit status $STATUS"; }

LIB="$HOME/OstrelMediaPlayer/library.json"
[ -s "$LIB" ] || fail "library.json was not saved"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert isinstance(d, dict)' "$LIB" \
  || fail "library.json is not a JSON object"

# 4. Nothing left behind in the temporary folder.
if [ "$MODE" = no-temp ]; then
  [ ! -e "$TMPDIR" ] || fail "the missing temporary folder was created"
  echo "PASS"
  exit 0
fi
left=$(find "$TMPDIR" -maxdepth 1 \( -name 'ostrel-ui-*.html' -o -name 'ostrel-icon-*.ico' \) | wc -l)
[ "$left" -eq 0 ] || fail "$left temporary file(s) left in TMPDIR"
echo "PASS"
