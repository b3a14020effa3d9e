#!/usr/bin/env bash
# The page's collated sort of 100,000 entries against its former code-unit
# sort, in node (the same engine family the page tests use).
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/page-sort.mjs 100000
