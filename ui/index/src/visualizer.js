// The spectrum strip along the bottom of the window: 64 bars from the
// analyser while the visualiser is on and an audio entry plays.
import { S, currentMedia } from './state.js';
import { isVideo } from './elements.js';
import { animationLoop } from './anim-loop.js';
import { prepareCanvas, drawBars, barGradient, themeColor } from './viz-draw.js';

const canvas = () => document.getElementById('viz-canvas');

// Colours are read once per start, the buffer and gradient reused until
// the height or the bin count changes.
let colors = null;
let data = null;
let gradient = null;
let gradientHeight = -1;
let lastDraw = 0;

// Thirty pictures a second read as smooth motion for a strip seen from the
// corner of the eye, at half the painting of one per display frame.
const FRAME_MS = 1000 / 30 - 2;
// The strip is faint: its bars are drawn at this opacity, rather than the
// strip made see-through as a whole, which would make the engine set up an
// extra layer for it on every repaint.
const STRIP_ALPHA = 0.3;

// A video never passes through the audio graph: the strip would only draw
// empty frames over it.
const stripHasSound = () => S.settings?.visualizerOn && S.isPlaying && !isVideo(currentMedia());

function frame(now) {
  const c = canvas();
  if (!c || !stripHasSound()) {
    if (c) prepareCanvas(c);
    S.vizRaf = 0;
    return false;
  }
  if (now - lastDraw < FRAME_MS) return true;
  lastDraw = now;
  const g = prepareCanvas(c);
  const an = S.analyser;
  if (!an) return true;
  if (!data || data.length !== an.frequencyBinCount) {
    data = new Uint8Array(an.frequencyBinCount);
    gradient = null;
  }
  if (!gradient || gradientHeight !== c.height) {
    gradient = barGradient(g, colors.primary, colors.primary2);
    gradientHeight = c.height;
  }
  an.getByteFrequencyData(data);
  g.globalAlpha = STRIP_ALPHA;
  drawBars(g, data, { count: 64, scale: 0.9, fill: gradient });
  return true;
}

const loop = animationLoop(frame);

export function startVisualizer() {
  colors = {
    primary: themeColor('--primary', '#e10a17'),
    primary2: themeColor('--primary-2', '#ff3b46'),
  };
  gradient = null;
  S.vizRaf = 1;
  loop.start();
}

export function stopVisualizer() {
  loop.stop();
  S.vizRaf = 0;
  const c = canvas();
  if (c) prepareCanvas(c);
}
