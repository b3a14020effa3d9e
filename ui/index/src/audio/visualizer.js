// The spectrum strip along the bottom of the window: 64 bars from the
// analyser while the visualiser is on and an audio entry plays.
import { S, currentMedia } from '../core/state.js';
import { isVideo } from '../playback/elements.js';
import { animationLoop } from '../core/anim-loop.js';
import { on } from '../core/events.js';
import { graph } from './graph-nodes.js';
import { fitCanvas, prepareCanvas, barHeights, fillBars, barGradient, themeColor } from './viz-draw.js';

const canvas = () => document.getElementById('viz-canvas');

// Colours are read once per start; the buffer is reused until the bin
// count changes, the gradient until the canvas is resized.
let colors = null;
let data = null;
let gradient = null;
// Whether the strip's drawing loop runs.
let running = false;
// The bar heights the analyser gives for this frame and those on the canvas
// now (-1 while it shows none): a frame whose bars are all where they
// already are is not drawn, so a steady sound (or silence) repaints nothing.
const BARS = 64;
const heights = new Int16Array(BARS);
const shown = new Int16Array(BARS).fill(-1);
const forgetShown = () => shown.fill(-1);

// Thirty pictures a second read as smooth motion for a strip seen from the
// corner of the eye, at half the painting of one per display frame; the loop
// is not woken for the frames in between.
const FRAME_MS = 1000 / 30;
// The strip is faint: its bars are drawn at this opacity, rather than the
// strip made see-through as a whole, which would make the engine set up an
// extra layer for it on every repaint.
const STRIP_ALPHA = 0.3;

// A video never passes through the audio graph: the strip would only draw
// empty frames over it.
const stripHasSound = () => S.settings?.visualizerOn && S.isPlaying && !isVideo(currentMedia());

function frame() {
  const c = canvas();
  if (!c || !stripHasSound()) {
    if (c) prepareCanvas(c);
    forgetShown();
    running = false;
    return false;
  }
  const an = graph.analyser;
  if (!an) return true;
  if (!data || data.length !== an.frequencyBinCount) data = new Uint8Array(an.frequencyBinCount);
  an.getByteFrequencyData(data);
  if (fitCanvas(c)) { // a resized canvas is blank, and its gradient the wrong height
    forgetShown();
    gradient = null;
  }
  barHeights(data, BARS, c.height, 0.9, heights);
  if (heights.every((h, i) => h === shown[i])) return true;
  shown.set(heights);
  const g = prepareCanvas(c);
  if (!gradient) gradient = barGradient(g, colors.primary, colors.primary2);
  g.globalAlpha = STRIP_ALPHA;
  fillBars(g, heights, gradient);
  return true;
}

const loop = animationLoop(frame, { frameMs: FRAME_MS });

export function startVisualizer() {
  colors = {
    primary: themeColor('--primary', '#e10a17'),
    primary2: themeColor('--primary-2', '#ff3b46'),
  };
  gradient = null;
  forgetShown();
  running = true;
  loop.start();
}

export function stopVisualizer() {
  loop.stop();
  running = false;
  forgetShown();
  const c = canvas();
  if (c) prepareCanvas(c);
}

export function visualizerRunning() {
  return running;
}

// Playback resumed: the strip comes back if it is on.
function followResume() {
  if (S.settings?.visualizerOn && !running) startVisualizer();
}

export function followPlayback() {
  on('audio-resumed', followResume);
}
