// Drawing of the spectrum and wave pictures on a 2D canvas, shared by the
// strip along the bottom and the immersive view. Each function draws one
// frame; the loops that call them live in visualizer.js and immersive.js.
import { hexToRgba } from '../core/format.js';

// Sizes the canvas to its displayed size, only when that changed, since a
// resize reallocates (and clears) it. True when it did.
export function fitCanvas(canvas) {
  const w = canvas.clientWidth | 0;
  const h = canvas.clientHeight | 0;
  if (canvas.width === w && canvas.height === h) return false;
  canvas.width = w;
  canvas.height = h;
  return true;
}

// Fits the canvas (fitCanvas) and clears it.
export function prepareCanvas(canvas) {
  fitCanvas(canvas);
  const g = canvas.getContext('2d');
  g.clearRect(0, 0, canvas.width, canvas.height);
  return g;
}

// Mean of `size` consecutive values from `start`, scaled to 0..1.
function binMean(data, start, size) {
  let sum = 0;
  for (let j = 0; j < size; j++) sum += data[start + j];
  return sum / size / 255;
}

// The bins each of `count` bars covers: bands evenly spaced on a log scale
// of frequency from about 40 Hz to 16 kHz, as the ear hears them (evenly
// spaced bins put nearly all of a song in the leftmost few bars). Every bar
// gets at least one bin. Kept per (bins, count).
const bandCache = new Map();
export function logBands(bins, count) {
  const key = `${bins}:${count}`;
  let bands = bandCache.get(key);
  if (bands) return bands;
  const nyquist = 22050;
  const lo = 40;
  const hi = 16000;
  bands = new Uint16Array(count + 1);
  let prev = 0;
  for (let i = 0; i <= count; i++) {
    const f = lo * (hi / lo) ** (i / count);
    let bin = Math.min(bins, Math.round((f / nyquist) * bins));
    if (i > 0 && bin <= prev) bin = Math.min(bins, prev + 1);
    bands[i] = bin;
    prev = bin;
  }
  bandCache.set(key, bands);
  return bands;
}

// Heights in whole pixels of `count` bars for a canvas `height` high, each
// the mean of its band's bins (logBands), `scale` of the height at full
// level; written into `out` (reused from frame to frame) and returned.
export function barHeights(data, count, height, scale, out = new Int16Array(count)) {
  const bands = logBands(data.length, count);
  for (let i = 0; i < count; i++) {
    const size = Math.max(1, bands[i + 1] - bands[i]);
    const start = Math.min(bands[i], data.length - size);
    out[i] = Math.round(binMean(data, start, size) * height * scale);
  }
  return out;
}

// Bars of these heights from the bottom, side by side across the canvas.
export function fillBars(g, heights, fill) {
  const { width, height } = g.canvas;
  const step = width / heights.length;
  g.fillStyle = fill;
  for (let i = 0; i < heights.length; i++) {
    const h = heights[i];
    if (h > 0) g.fillRect(i * step + 1, height - h, step - 2, h);
  }
}

export function drawBars(g, data, { count, scale, fill }) {
  fillBars(g, barHeights(data, count, g.canvas.height, scale), fill);
}

export function barGradient(g, bottom, top) {
  const grad = g.createLinearGradient(0, g.canvas.height, 0, 0);
  grad.addColorStop(0, bottom);
  grad.addColorStop(1, top);
  return grad;
}

export function drawWave(g, samples, { line, glow }) {
  const { width, height } = g.canvas;
  const step = width / samples.length;
  g.lineWidth = 2;
  g.strokeStyle = line;
  g.shadowColor = glow;
  g.shadowBlur = 12;
  g.beginPath();
  for (let i = 0; i < samples.length; i++) {
    const y = (samples[i] / 128) * height / 2;
    if (i) g.lineTo(i * step, y);
    else g.moveTo(0, y);
  }
  g.stroke();
  g.shadowBlur = 0;
}

export function drawCircle(g, data, { accent, second }) {
  const { width, height } = g.canvas;
  const spokes = 80;
  const per = Math.floor(data.length / spokes);
  const radius = 0.22 * Math.min(width, height);
  const cx = width / 2;
  const cy = height / 2;
  g.lineWidth = 3;
  g.shadowColor = accent;
  g.shadowBlur = 8;
  for (let i = 0; i < spokes; i++) {
    const angle = (i / spokes) * 2 * Math.PI - Math.PI / 2;
    const len = binMean(data, i * per, per) * radius * 1.4;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    g.strokeStyle = i % 2 ? second : accent;
    g.beginPath();
    g.moveTo(cx + cos * radius, cy + sin * radius);
    g.lineTo(cx + cos * (radius + len), cy + sin * (radius + len));
    g.stroke();
  }
  g.shadowBlur = 0;
}

// The calm moving bars shown while there is no analyser to read.
export function drawIdleWave(g, accent, seconds) {
  const { width, height } = g.canvas;
  const count = 48;
  const step = width / count;
  g.fillStyle = hexToRgba(accent, 0.5);
  for (let i = 0; i < count; i++) {
    const v = (Math.sin(2 * seconds + 0.3 * i) * 0.5 + 0.5) * 0.15 + 0.05;
    const h = v * height * 0.6;
    g.fillRect(i * step + 1, height - h, step - 2, h);
  }
}

// A theme colour from the root's style, or `fallback`.
export function themeColor(name, fallback) {
  const v = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return v || fallback;
}
