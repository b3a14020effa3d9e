#!/usr/bin/env bash
# Builds the fuzz targets (cover-art parsers, image decoders, the media
# server's Range reader) with clang-14
# (libFuzzer + AddressSanitizer) in a build folder of their own and runs
# each for SECONDS seconds, starting from small generated seed files and a
# dictionary. A crash, a leak, a read outside a buffer or a unit slower than
# 10 s fails the run (the reproducer is kept in the build folder).
#
# Usage: tests/fuzz/run-fuzz.sh [build-folder] [seconds-per-target] [target...]
#   `make test` runs it briefly (3 s each); `make fuzz` for long runs
#   (FUZZ_SECONDS=300 each by default).
# Exits 77 (skipped) when clang-14 is not installed.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:-$SRC/build-fuzz}
SECONDS_EACH=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(fuzz_id3 fuzz_flac fuzz_ogg fuzz_mp4 fuzz_riff fuzz_asf fuzz_jpeg fuzz_png fuzz_image fuzz_range)

command -v clang++-14 >/dev/null || { echo "clang++-14 not installed: skipped"; exit 77; }

if [ ! -f "$OUT/build.ninja" ]; then
  cmake -S "$SRC" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DOSTREL_FUZZ=ON -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF >"$OUT.configure.log" 2>&1 ||
    { cat "$OUT.configure.log"; exit 1; }
fi
cmake --build "$OUT" --target "${TARGETS[@]}" -- -j2 >"$OUT/fuzz-build.log" 2>&1 ||
  { tail -50 "$OUT/fuzz-build.log"; exit 1; }

# Seeds: real files of each kind, tiny (16 x 16 pictures, 0.05 s of sound).
SEEDS=$OUT/fuzz-seeds
if [ ! -f "$SEEDS/.done" ]; then
  rm -rf "$SEEDS"; mkdir -p "$SEEDS"/{id3,flac,ogg,mp4,riff,asf,jpeg,png,image}
  gen() { ffmpeg -v error -nostdin -y "$@"; }
  gen -f lavfi -i testsrc2=size=16x16:rate=1 -frames:v 1 "$SEEDS/jpeg/a.jpg"
  gen -f lavfi -i testsrc2=size=24x16:rate=1 -frames:v 1 -q:v 10 "$SEEDS/jpeg/b.jpg"
  gen -f lavfi -i testsrc2=size=16x16:rate=1 -frames:v 1 "$SEEDS/png/a.png"
  gen -f lavfi -i "color=c=red@0.5:s=8x8,format=rgba" -frames:v 1 "$SEEDS/png/b.png"
  cover=$SEEDS/jpeg/a.jpg
  tone=(-f lavfi -i sine=duration=0.05)
  pic=(-i "$cover" -map 0:a -map 1:v -c:v copy -disposition:v attached_pic)
  gen "${tone[@]}" "${pic[@]}" -c:a libmp3lame -id3v2_version 3 "$SEEDS/id3/v3.mp3"
  gen "${tone[@]}" "${pic[@]}" -c:a libmp3lame -id3v2_version 4 "$SEEDS/id3/v4.mp3"
  gen "${tone[@]}" "${pic[@]}" -c:a flac "$SEEDS/flac/a.flac"
  gen "${tone[@]}" "${pic[@]}" -c:a aac "$SEEDS/mp4/a.m4a"
  gen "${tone[@]}" "${pic[@]}" -write_id3v2 1 "$SEEDS/riff/a.aiff"
  gen "${tone[@]}" -c:a pcm_s16le "$SEEDS/riff/a.wav"
  # WAV with an ID3 chunk: the MP3's tag appended as an "id3 " chunk.
  python3 -c '
import struct, sys
wav, mp3 = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
size = 10 + ((mp3[6] & 0x7f) << 21 | (mp3[7] & 0x7f) << 14 | (mp3[8] & 0x7f) << 7 | (mp3[9] & 0x7f))
tag = mp3[:size] + (b"\0" if size % 2 else b"")
body = wav[12:] + b"id3 " + struct.pack("<I", size) + tag
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body)' "$SEEDS/riff/a.wav" "$SEEDS/id3/v3.mp3"
  gen "${tone[@]}" -c:a wmav2 "$SEEDS/asf/a.wma"
  for f in a.gif a.webp a.tif a.bmp; do
    convert -size 16x12 gradient:red-blue "$SEEDS/image/$f"
  done
  convert -size 16x12 gradient:red-blue -define webp:lossless=true "$SEEDS/image/b.webp"
  block=$(python3 -c '
import base64, struct, sys
d = open(sys.argv[1], "rb").read()
b = struct.pack(">II", 3, 10) + b"image/jpeg" + struct.pack(">I", 0) + struct.pack(">IIIII", 16, 16, 24, 0, len(d)) + d
print(base64.b64encode(b).decode())' "$cover")
  gen "${tone[@]}" -c:a libvorbis -metadata "METADATA_BLOCK_PICTURE=$block" "$SEEDS/ogg/a.ogg"
  # Keep the seeds small: the head of each file holds the tags.
  for f in "$SEEDS"/{id3,flac,ogg,mp4,riff,asf}/*; do
    [ "$(stat -c %s "$f")" -le 65536 ] || truncate -s 65536 "$f"
  done
  touch "$SEEDS/.done"
fi

status=0
for t in "${TARGETS[@]}"; do
  kind=${t#fuzz_}
  dict=()
  case $kind in
    id3|flac|ogg|mp4|riff|asf) dict=(-dict="$SRC/tests/fuzz/cover_art.dict") ;;
    jpeg|png|image) dict=(-dict="$SRC/tests/fuzz/images.dict") ;;
  esac
  corpus=$OUT/fuzz-corpus/$t
  mkdir -p "$corpus" "$OUT/fuzz-artifacts"
  seeds=()
  [ -d "$SEEDS/$kind" ] && seeds=("$SEEDS/$kind")
  log=$OUT/fuzz-artifacts/$t.log
  if "$OUT/tests/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      "${dict[@]}" -artifact_prefix="$OUT/fuzz-artifacts/$t-" -print_final_stats=1 \
      "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{print $2}') runs, clean"
  else
    echo "$t: FAILED (log and reproducer in $OUT/fuzz-artifacts)"
    grep -E -A25 'ERROR|SUMMARY|deadly|timeout' "$log" | head -60
    status=1
  fi
done
exit $status
