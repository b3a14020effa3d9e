#!/usr/bin/env bash
# Folder scan against `find` over the same tree, in the same run:
#   a tree of 100,000 files in 2,000 folders (60 % media names, some hidden
#   folders), warm cache;
#   1. first ScanDirectoryFast into an empty library, with its save:
#      at most 1.5x `find TREE -type f -printf '%s %p\n'`
#   2. a second scan that adds nothing: at most 1.0x that find
# Also prints the median times of SearchMedia, GetArtists, GetRecentlyAdded(50)
# and RecordPlay (whole, its save, its lookup) on a 100,000-entry library.
# Exits non-zero when a bar is missed.
# Usage: bench/bench-scan.sh [build-dir]   (RUNS=5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${RUNS:-5}
BENCH=$BUILD/bench/library_ops_bench
cmake --build "$BUILD" --target library_ops_bench >/dev/null 2>&1
TREE=$BUILD/bench-data/scan-tree

if [ ! -f "$TREE.done" ]; then
  rm -rf "$TREE"
  "$BENCH" tree "$TREE" >/dev/null
  touch "$TREE.done"
fi

now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

find_once() {
  local t0 t1
  t0=$(now_ns)
  find "$TREE" -type f -printf '%s %p\n' >/dev/null
  t1=$(now_ns)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", (b - a) / 1e6}'
}

find_once >/dev/null; find_once >/dev/null   # warm the cache
finds=()
for _ in $(seq "$RUNS"); do finds+=("$(find_once)"); done
scan_out=$("$BENCH" scan "$TREE" "$RUNS")
for _ in $(seq "$RUNS"); do finds+=("$(find_once)"); done
find_ms=$(printf '%s\n' "${finds[@]}" | median)

get() { awk -v k="$1" '$1 == k {print $2}' <<<"$2"; }
first_ms=$(get scan_first_ms "$scan_out")
second_ms=$(get scan_second_ms "$scan_out")
added=$(get scan_added "$scan_out")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", a / b}'; }
over() { awk -v r="$1" -v bar="$2" 'BEGIN {exit !(r > bar)}'; }
r1=$(ratio "$first_ms" "$find_ms")
r2=$(ratio "$second_ms" "$find_ms")

echo "tree: 100000 files, 2000 folders; first scan added $added entries"
echo "find -type f -printf '%s %p\\n'   median ${find_ms} ms"
echo "first scan (with save)          median ${first_ms} ms   ratio ${r1}  (bar 1.5)"
echo "second scan (adds nothing)      median ${second_ms} ms   ratio ${r2}  (bar 1.0)"

q=$("$BENCH" queries 100000 21)
echo "on $(get entries "$q") entries (median of 21):"
echo "  SearchMedia(\"river\")   $(get search_ms "$q") ms  ($(get search_hits "$q") hits, copied out)"
echo "  SearchMedia(\"nowhere\") $(get search_nohit_ms "$q") ms  (no hits: the matching alone)"
echo "  GetArtists            $(get artists_ms "$q") ms"
echo "  GetRecentlyAdded(50)  $(get recent50_ms "$q") ms"
echo "  RecordPlay            $(get recordplay_ms "$q") ms = lookup $(get recordplay_lookup_ms "$q") ms + save $(get recordplay_save_ms "$q") ms"

status=0
if over "$r1" 1.5; then echo "MISSED: first scan ${r1}x find > 1.5"; status=1; fi
if over "$r2" 1.0; then echo "MISSED: second scan ${r2}x find > 1.0"; status=1; fi
exit $status
