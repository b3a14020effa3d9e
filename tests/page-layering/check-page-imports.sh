#!/usr/bin/env bash
# Fails on an import cycle in the page, an import from a higher folder, or a
# module left at the top of ui/index/src beside the entry point.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root"
status=0
strays=$(find ui/index/src -maxdepth 1 -type f -name '*.js' ! -name main.js -printf '%f\n')
if [ -n "$strays" ]; then
  echo "modules at the top of ui/index/src (put them in a feature folder): $strays"
  status=1
fi
node_modules/.bin/depcruise --config tests/page-layering/layers.cjs --output-type err \
  ui/index/src ui/mini/src || status=1
exit $status
