#!/usr/bin/env bash
# Sorting 100,000 entries by title with the collation keys against the
# lower-cased byte order, measured in the same run: at most 2x.
# Usage: bench/bench-collation.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BENCH=$BUILD/bench/collation_bench
[ -x "$BENCH" ] || cmake --build "$BUILD" --target collation_bench >/dev/null
exec "$BENCH"
