// The page's backdrop (two soft glows in the top corners over a vertical
// fade) is painted once into an image for the current theme and window size.
// Drawn as CSS gradients, the engine computes the gradients again for every
// repaint of anything in front of them, and the panels are see-through, so
// each progress step of a playing track paid for three window-sized
// gradients. The style sheet's gradients stay as they are until the image is
// ready, and for engines without a 2D canvas.

import { hexToRgb, hexToRgba } from './format.js';

const RESIZE_MS = 200;

let url = '';
let pending = 0;

// An elliptical glow of `color` at `alpha` from (x, 0), fading out at 70 % of
// its radii, as radial-gradient(rx ry at x 0, color alpha, transparent 70%).
function glow(g, x, rx, ry, color, alpha) {
  g.save();
  g.translate(x, 0);
  g.scale(1, ry / rx);
  const grad = g.createRadialGradient(0, 0, 0, 0, 0, rx);
  grad.addColorStop(0, hexToRgba(color, alpha));
  grad.addColorStop(0.7, hexToRgba(color, 0));
  g.fillStyle = grad;
  g.fillRect(-x, 0, g.canvas.width, (g.canvas.height * rx) / ry);
  g.restore();
}

// Paints the backdrop for the theme in force into a canvas of w x h.
function drawBackdrop(g, w, h, colors) {
  const fade = g.createLinearGradient(0, 0, 0, h);
  fade.addColorStop(0, hexToRgba(colors.bg, 1));
  fade.addColorStop(1, hexToRgba(colors.bg2, 1));
  g.fillStyle = fade;
  g.fillRect(0, 0, w, h);
  glow(g, 0, 900, 600, colors.primary, 0.2);
  glow(g, w, 800, 600, colors.success, 0.09);
}

function themeColors() {
  const style = getComputedStyle(document.documentElement);
  const read = (name) => style.getPropertyValue(name).trim();
  const colors = { bg: read('--bg'), bg2: read('--bg-2'), primary: read('--primary'), success: read('--success') };
  return Object.values(colors).every((c) => c.startsWith('#') && hexToRgb(c)) ? colors : null;
}

function paint() {
  pending = 0;
  const w = window.innerWidth;
  const h = window.innerHeight;
  const colors = themeColors();
  const canvas = document.createElement('canvas');
  const g = w > 0 && h > 0 && colors && canvas.getContext ? canvas.getContext('2d') : null;
  if (!g) return;
  canvas.width = w;
  canvas.height = h;
  drawBackdrop(g, w, h, colors);
  canvas.toBlob((blob) => {
    if (!blob) return;
    const old = url;
    url = URL.createObjectURL(blob);
    document.body.style.background = `url("${url}") 0 0 no-repeat, ${hexToRgba(colors.bg2, 1)}`;
    if (old) setTimeout(() => URL.revokeObjectURL(old), 1000);
  }, 'image/png');
}

let wired = false;

// Paints it again soon (after a resize or a change of theme settles). Until
// start-up wires it, the style sheet's gradients are shown and nothing is
// painted: encoding the window-sized image holds the page's main thread, and
// at start-up the first screen waited behind it.
export function refreshBackdrop(delay = 0) {
  if (!wired) return;
  if (pending) clearTimeout(pending);
  pending = setTimeout(paint, delay);
}

export function wireBackdrop() {
  wired = true;
  window.addEventListener('resize', () => refreshBackdrop(RESIZE_MS));
  refreshBackdrop();
}
