#!/usr/bin/env bash
# Builds ostrel.ico from the two drawings beside this script: 16, 32, 48 and
# 256 pixels square, each a 32-bit PNG-compressed image. Run by hand after
# changing the artwork; the .ico is committed.
# Needs gdk-pixbuf-thumbnailer with the SVG loader (the GTK stack brings both)
# and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # svg size out
  gdk-pixbuf-thumbnailer -s "$2" "$1" "$work/raw.png"
  convert "$work/raw.png" -background none -gravity center -extent "$2x$2" -strip "PNG32:$3"
}
render ostrel-small.svg 16 "$work/16.png"
render ostrel-small.svg 32 "$work/32.png"
render ostrel.svg 48 "$work/48.png"
render ostrel.svg 256 "$work/256.png"

# The container by hand: ImageMagick 6 keeps the small sizes as bitmaps.
python3 - "$work" ostrel.ico <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
sizes = [16, 32, 48, 256]
images = [open(f"{work}/{s}.png", "rb").read() for s in sizes]
head = struct.pack("<HHH", 0, 1, len(images))
offset = len(head) + 16 * len(images)
entries, data = b"", b""
for size, png in zip(sizes, images):
    dim = 0 if size == 256 else size
    entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
    data += png
open(out, "wb").write(head + entries + data)
PY
echo "wrote $(pwd)/ostrel.ico ($(stat -c %s ostrel.ico) bytes)"
