#!/usr/bin/env bash
# The library store against plain peers, in the same run, on a generated
# library.json of 100,000 entries:
#   1. NewLibrary vs simdjson parsing the same file into a DOM (from the file):
#      at most 2x
#   2. Save vs writing the same number of bytes with the same
#      flush-and-rename: at most 2.5x
#   3. peak resident memory of a process that only loads the library vs the
#      file size: at most 2.5x
# Prints every figure and ratio; exits non-zero when a bar is missed.
# Usage: bench/bench-library-store.sh [build-dir]   (ENTRIES=100000, ROUNDS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ENTRIES=${ENTRIES:-100000}
ROUNDS=${ROUNDS:-5}
BENCH=$BUILD/bench/library_store_bench
[ -x "$BENCH" ] || cmake --build "$BUILD" --target library_store_bench >/dev/null

WORK=$(mktemp -d /tmp/ostrel-bench-store-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
FILE=$WORK/library.json

"$BENCH" generate "$FILE" "$ENTRIES"
SIZE=$(stat -c %s "$FILE")
declare -A R
while read -r key value; do R[$key]=$value; done < <("$BENCH" time "$FILE" "$ROUNDS")
while read -r key value; do R[$key]=$value; done < <("$BENCH" load "$FILE")

status=0
check() {  # name measured peer bar unit
  local ratio verdict
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')
  if awk -v r="$ratio" -v bar="$4" 'BEGIN { exit !(r <= bar) }'; then verdict=ok; else verdict=MISSED; status=1; fi
  printf '%-34s %12s %s vs %12s %s   ratio %5s (bar %s)  %s\n' "$1" "$2" "$5" "$3" "$5" "$ratio" "$4" "$verdict"
}

echo "library.json: ${R[entries]} entries, $SIZE bytes; medians of $ROUNDS rounds"
check "NewLibrary / simdjson DOM parse" "${R[new_library_s]}" "${R[dom_parse_s]}" 2 s
check "Save / raw write+flush+rename" "${R[save_s]}" "${R[raw_write_s]}" 2.5 s
check "peak RSS of a load / file size" "${R[peak_rss_bytes]}" "$SIZE" 2.5 B
exit $status
