#!/usr/bin/env bash
# The grouped views with a 100,000-entry library in headless Chromium against
# ostrel-bridge: click to painted for Artists, Albums, Genres and Statistics,
# and frames per second while scrolling the Albums grid.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
export OSTREL_BUILD_DIR=$(cd "$BUILD" && pwd)
exec node bench/bench-collections.mjs
