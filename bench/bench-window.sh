#!/usr/bin/env bash
# The real window against its peers, in the same run (bench/window_bench.py):
#   start-up at 200, 10,000 and 100,000 entries against a bare WebKitGTK
#   page (bench/bare_page) that fetches the same library.json, parses it and
#   paints 60 cards; peak memory of the program and its web process;
#   the web process's CPU while one audio track plays, against gst-launch-1.0;
#   with 100,000 entries, search keystrokes to the painted list and the
#   answer time of recordPlay at each track start; End, a thumb drag and the
#   wheel in the long grid and list; with a million entries, start-up, End
#   and memory.
# Usage: bench/bench-window.sh [build-dir]   (RUNS=3, SIZES="200 10000 100000",
#        INTERACTION_ENTRIES=100000, SCROLL_SIZES="100000 1000000")
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake --build "$BUILD" --target bare_page library_store_bench ostrel >/dev/null || exit 1
status=0
python3 bench/window_bench.py "$BUILD" startup ${SIZES:-200 10000 100000} || status=1
python3 bench/window_bench.py "$BUILD" playback || status=1
python3 bench/window_bench.py "$BUILD" interaction ${INTERACTION_ENTRIES:-100000} || status=1
for n in ${SCROLL_SIZES:-100000 1000000}; do
  python3 bench/window_bench.py "$BUILD" scrolling "$n" || status=1
done
exit $status
