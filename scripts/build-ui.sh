#!/usr/bin/env bash
# Bundles the page modules into ui/index.html (when the page sources exist).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f scripts/build-ui.mjs ]; then node scripts/build-ui.mjs; fi
