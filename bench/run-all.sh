#!/usr/bin/env bash
# Runs every benchmark script (bench/bench-*.sh) in turn; each prints its
# figures and its ratio against the peer it measures in the same run, and
# exits non-zero when a ratio misses its bar.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
status=0
for script in bench/bench-*.sh; do
  [ -e "$script" ] || continue
  echo "=== $script"
  if ! "$script" "$BUILD"; then status=1; echo "!!! $script missed its bar"; fi
done
exit $status
