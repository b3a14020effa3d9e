#!/usr/bin/env bash
# Tag reading for the whole library, in one run:
#   1. 2,000 generated files (MP3, FLAC, Ogg, M4A and MP4, tagged, most with
#      covers): the worker path with one worker at most 1.3x a bare
#      libavformat loop (open, find stream info, close) over the same files,
#      and at least 50x faster than one ffprobe process per file;
#   2. a 20,000-file library: seconds from the scan until all tags are in;
#   3. host memory after enriching MEM_ENTRIES (100,000) entries: under
#      1 KB per entry above the empty store.
# Usage: bench/bench-tags.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MEM_ENTRIES=${MEM_ENTRIES:-100000}
cmake --build "$BUILD" --target tag_read_bench ostrel-tag-worker >/dev/null
BENCH=$PWD/$BUILD/bench/tag_read_bench
WORKER=$PWD/$BUILD/app/ostrel-tag-worker
DATA=$PWD/$BUILD/bench-data/tags
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

gen() { ffmpeg -v error -nostdin -y "$@"; }
# Ten distinct files, two per format, then copies up to 2,000 names.
if [ ! -f "$DATA/.done" ]; then
  rm -rf "$DATA" && mkdir -p "$DATA/base" "$DATA/mixed"
  gen -f lavfi -i testsrc=size=300x300:rate=1 -frames:v 1 "$DATA/base/cover.jpg"
  for i in 1 2; do
    tags=(-metadata title="Song $i" -metadata artist="Artist $i" -metadata album="Album $i"
      -metadata genre="Genre $i" -metadata date="200$i")
    tone="sine=frequency=$((300 * i)):duration=$((2 * i))"
    gen -f lavfi -i "$tone" -i "$DATA/base/cover.jpg" -map 0:a -map 1:v -c:a libmp3lame -c:v copy \
      -id3v2_version 3 "${tags[@]}" "$DATA/base/s$i.mp3"
    gen -f lavfi -i "$tone" -i "$DATA/base/cover.jpg" -map 0:a -map 1:v -c:a flac -c:v copy \
      -disposition:v attached_pic "${tags[@]}" "$DATA/base/s$i.flac"
    gen -f lavfi -i "$tone" -c:a libvorbis "${tags[@]}" "$DATA/base/s$i.ogg"
    gen -f lavfi -i "$tone" -i "$DATA/base/cover.jpg" -map 0:a -map 1:v -c:a aac -c:v copy \
      -disposition:v attached_pic "${tags[@]}" "$DATA/base/s$i.m4a"
    gen -f lavfi -i "testsrc=size=320x240:rate=25:duration=$i" -f lavfi -i "$tone" -c:v libx264 \
      -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "${tags[@]}" "$DATA/base/v$i.mp4"
  done
  rm "$DATA/base/cover.jpg"
  base=("$DATA"/base/*)
  for n in $(seq 0 1999); do
    src=${base[$((n % ${#base[@]}))]}
    dir="$DATA/mixed/d$((n / 100))"
    mkdir -p "$dir"
    cp "$src" "$dir/f$n.${src##*.}"
  done
  touch "$DATA/.done"
fi

status=0
echo "--- 2,000 mixed files"
"$BENCH" compare "$DATA/mixed" "$WORKER" || status=1

echo "--- 20,000-file library"
for i in $(seq 1 10); do cp -al "$DATA/mixed" "$WORK/lib20k-$i"; done
mkdir "$WORK/lib20k" && mv "$WORK"/lib20k-* "$WORK/lib20k/"
"$BENCH" library "$WORK/lib20k" "$WORKER" 60 || status=1
rm -rf "$WORK/lib20k"

echo "--- host memory, $MEM_ENTRIES entries"
mkdir "$WORK/libmem"
for i in $(seq 1 $((MEM_ENTRIES / 2000))); do cp -al "$DATA/mixed" "$WORK/libmem/c$i"; done
"$BENCH" library "$WORK/libmem" "$WORKER" || status=1
exit $status
