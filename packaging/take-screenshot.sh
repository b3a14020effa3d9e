#!/usr/bin/env bash
# Takes the software-centre screenshot from the real window: a small library
# of generated songs and a video, the player on a virtual X server, its
# window captured once the page is drawn. Run by hand after the page's look
# changes; the picture is committed.
# Usage: packaging/take-screenshot.sh [ostrel] [ostrel-bridge] [out.png]
#   (defaults: the build folder's programs, packaging/screenshots/main-window.png)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
EXE=$(readlink -f "${1:-$HERE/../build/app/ostrel}")
BRIDGE=$(readlink -f "${2:-$HERE/../build/app/ostrel-bridge}")
OUT=$(readlink -f "${3:-$HERE/screenshots/main-window.png}")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$EXE" "$BRIDGE" "$OUT"
fi
. "$HERE/../tests/smoke/player-window.sh"
private_world

# Tones with tags, and a short video, as a library worth showing.
media=$WORK/media
mkdir -p "$media"
tone() {  # file frequency title artist album genre
  ffmpeg -v error -f lavfi -i "sine=frequency=$2:duration=3" -metadata title="$3" \
    -metadata artist="$4" -metadata album="$5" -metadata genre="$6" "$media/$1"
}
tone 01.mp3 440 "Northern Lights" "Aurora Lane" "Polar Nights" Ambient
tone 02.mp3 494 "Harbour Walk" "Aurora Lane" "Polar Nights" Ambient
tone 03.flac 523 "Copper Sky" "The Fieldnotes" "Dry Season" Folk
tone 04.ogg 587 "Tin Roof Rain" "The Fieldnotes" "Dry Season" Folk
tone 05.mp3 659 "Midnight Tram" "Vela Quartet" "City Lines" Jazz
tone 06.m4a 698 "Blue Hour" "Vela Quartet" "City Lines" Jazz
ffmpeg -v error -f lavfi -i "testsrc2=size=640x360:rate=25:duration=3" -f lavfi \
  -i "sine=frequency=330:duration=3" -metadata title="Coastline" -shortest "$media/07.mp4"
node "$HERE/../tests/smoke/seed-library.mjs" "$BRIDGE" "$media"

start_player
sleep 8  # the page, its thumbnails and its fonts settle
import -window root -crop "$GEOMETRY" +repage "$OUT"
echo "window $GEOMETRY -> $OUT ($(identify -format %wx%h "$OUT"))"
stop_player
