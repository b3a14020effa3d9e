#!/usr/bin/env bash
# Renders the hicolor theme's PNG sizes of the player's icon from the
# drawings in ui/icon (the small drawing for 16-24 px, where the full one's
# detail turns to mush). Run by hand after changing the artwork; the PNGs
# are committed. Needs gdk-pixbuf-thumbnailer and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 22 24 32 48 64 128 256 512; do
  svg=../ui/icon/ostrel.svg
  [ "$size" -le 24 ] && svg=../ui/icon/ostrel-small.svg
  gdk-pixbuf-thumbnailer -s "$size" "$svg" "$work/raw.png"
  convert "$work/raw.png" -background none -gravity center -extent "${size}x$size" -strip \
    "PNG32:icons/$size.png"
done
ls -l icons
