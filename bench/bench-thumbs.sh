#!/usr/bin/env bash
# Cover thumbnails as whole processes against ffmpeg and ImageMagick, in the
# same run, interleaved (median of RUNS each):
#   1. a 4000x3000 JPEG cover -> 320x240 JPEG through thumb_art_bench
#      (exactly writeArtThumbnail): at least 4x faster than
#      `ffmpeg -v quiet -y -i in.jpg -vf scale=320:320:force_original_aspect_ratio=decrease out.jpg`
#      and at least 1.2x faster than
#      `convert -define jpeg:size=640x640 in.jpg -thumbnail 320x320 -quality 85 out.jpg`;
#   2. a 2000x2000 PNG cover -> 320x320: at least 1.5x faster than the same convert.
# Then the start-up sweep over 1,000 MP3 files with covers (timed, no bar;
# the four-at-once bound is asserted in the unit tests).
# Exits non-zero when a bar is missed.
# Usage: bench/bench-thumbs.sh [build-dir]   (RUNS=15 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${RUNS:-15}
cmake --build "$BUILD" --target thumb_art_bench thumb_sweep_bench >/dev/null
ART=$PWD/$BUILD/bench/thumb_art_bench
SWEEP=$PWD/$BUILD/bench/thumb_sweep_bench
# The real ImageMagick when it is installed under its usual name.
CONVERT=$(command -v /usr/bin/convert || command -v convert)
DATA=$PWD/$BUILD/bench-data/thumbs
mkdir -p "$DATA"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

gen() { ffmpeg -v error -nostdin -y "$@"; }
[ -s "$DATA/in.jpg" ] || gen -f lavfi -i testsrc2=size=4000x3000:rate=1 -frames:v 1 -q:v 2 "$DATA/in.jpg"
[ -s "$DATA/in.png" ] || gen -f lavfi -i testsrc2=size=2000x2000:rate=1 -frames:v 1 "$DATA/in.png"

# Milliseconds taken by one run of the command (bash's own clock: no fork).
time_ms() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  local t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f\n", (b - a) * 1000}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

ours_jpg=(); ffm_jpg=(); im_jpg=(); ours_png=(); im_png=()
for _ in $(seq "$RUNS"); do
  ours_jpg+=("$(time_ms "$ART" "$DATA/in.jpg" "$WORK/a.jpg")")
  ffm_jpg+=("$(time_ms ffmpeg -v quiet -y -i "$DATA/in.jpg" -vf scale=320:320:force_original_aspect_ratio=decrease "$WORK/b.jpg")")
  im_jpg+=("$(time_ms "$CONVERT" -define jpeg:size=640x640 "$DATA/in.jpg" -thumbnail 320x320 -quality 85 "$WORK/c.jpg")")
  ours_png+=("$(time_ms "$ART" "$DATA/in.png" "$WORK/d.jpg")")
  im_png+=("$(time_ms "$CONVERT" -define jpeg:size=640x640 "$DATA/in.png" -thumbnail 320x320 -quality 85 "$WORK/e.jpg")")
done
m() { printf '%s\n' "$@" | median; }
OJ=$(m "${ours_jpg[@]}"); FJ=$(m "${ffm_jpg[@]}"); IJ=$(m "${im_jpg[@]}")
OP=$(m "${ours_png[@]}"); IP=$(m "${im_png[@]}")

status=0
check() {  # label ours peer bar
  local ratio
  ratio=$(awk -v o="$2" -v p="$3" 'BEGIN {printf "%.2f", p / o}')
  local ok
  ok=$(awk -v r="$ratio" -v b="$4" 'BEGIN {print (r >= b) ? "ok" : "MISSED"}')
  printf '  %-44s ours %8.2f ms  peer %8.2f ms  ratio %5.2fx (bar %sx) %s\n' "$1" "$2" "$3" "$ratio" "$4" "$ok"
  [ "$ok" = ok ] || status=1
}
echo "thumbnails, median of $RUNS whole-process runs:"
check "4000x3000 JPEG -> 320x240 vs ffmpeg" "$OJ" "$FJ" 4
check "4000x3000 JPEG -> 320x240 vs convert" "$OJ" "$IJ" 1.2
check "2000x2000 PNG -> 320x320 vs convert" "$OP" "$IP" 1.5

# The sweep: one tagged MP3 with a 500x500 cover, copied under 1,000 names
# (the thumbnail's name depends on the path, so each is its own extraction).
SW=$DATA/sweep
if [ ! -f "$SW.done" ]; then
  rm -rf "$SW"; mkdir -p "$SW"
  gen -f lavfi -i testsrc2=size=500x500:rate=1 -frames:v 1 "$WORK/cover.jpg"
  gen -f lavfi -i sine=duration=1 -i "$WORK/cover.jpg" -map 0:a -map 1:v -c:a libmp3lame \
      -c:v copy -disposition:v attached_pic -id3v2_version 3 "$WORK/one.mp3"
  for i in $(seq -w 1 1000); do cp "$WORK/one.mp3" "$SW/track$i.mp3"; done
  touch "$SW.done"
fi
mkdir -p "$WORK/home"
printf '  sweep over 1,000 MP3 files with covers: '
HOME=$WORK/home "$SWEEP" "$SW" || status=1
exit $status
