#!/usr/bin/env bash
# The page with a 100,000-entry library in headless Chromium against
# ostrel-bridge: start-up against a bare page, search keystrokes, and the
# JS heap over 200 tracks.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
export OSTREL_BUILD_DIR=$(cd "$BUILD" && pwd)
exec node bench/bench-page.mjs
