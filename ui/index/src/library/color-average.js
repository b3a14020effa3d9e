// The dominant colour of a small picture: the rounded mean of the pixels
// that are at least half opaque. Pure, unit-tested; the canvas work is in
// dominant-color.js.

const hex2 = (v) => v.toString(16).padStart(2, '0');

// `rgba` holds four bytes per pixel. Returns "#rrggbb" or null when no
// pixel is opaque enough.
export function averageOpaqueColor(rgba) {
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  for (let i = 0; i + 3 < rgba.length; i += 4) {
    if (rgba[i + 3] < 128) continue;
    r += rgba[i];
    g += rgba[i + 1];
    b += rgba[i + 2];
    n++;
  }
  if (!n) return null;
  return `#${hex2(Math.round(r / n))}${hex2(Math.round(g / n))}${hex2(Math.round(b / n))}`;
}
