// The Web Audio graph behind the audio element: source → ten filters →
// analyser → gain → output. Built the first time the equaliser or the
// visualiser needs it and never torn down: once a media-element source
// exists the element's sound goes through the graph for good, so closing it
// would silence playback. Video never passes through it.
import { S } from '../core/state.js';
import { on } from '../core/events.js';
import { audioEl } from '../playback/elements.js';
import { startVisualizer } from './visualizer.js';
import { graph } from './graph-nodes.js';
import { EQ_FREQUENCIES, bandType, normalizeBands } from './eq-bands.js';
import { effectiveVolume, setAudioVolumeCarrier } from '../playback/volume.js';

function wanted() {
  return !!(S.settings?.visualizerOn || S.eqOpen);
}

function makeFilters(ctx) {
  const gains = normalizeBands(S.settings?.eqBands);
  return EQ_FREQUENCIES.map((freq, i) => {
    const f = ctx.createBiquadFilter();
    f.type = bandType(i);
    f.frequency.value = freq;
    f.Q.value = 1;
    f.gain.value = gains[i];
    return f;
  });
}

export function ensureAudioGraph() {
  if (graph.ready || !wanted()) return;
  try {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    const ctx = new Ctx();
    const source = ctx.createMediaElementSource(audioEl());
    const filters = makeFilters(ctx);
    let tail = source;
    for (const f of filters) {
      tail.connect(f);
      tail = f;
    }
    const analyser = ctx.createAnalyser();
    analyser.fftSize = 1024;
    analyser.smoothingTimeConstant = 0.82;
    const gain = ctx.createGain();
    gain.gain.value = effectiveVolume();
    tail.connect(analyser);
    analyser.connect(gain);
    gain.connect(ctx.destination);
    // The element now plays at full level; the gain node carries the volume.
    audioEl().volume = 1;
    Object.assign(graph, { ctx, source, filters, analyser, gain, ready: true });
    setAudioVolumeCarrier(carryVolume);
    if (audioEl().paused) suspendSoon();
    if (S.settings?.visualizerOn) startVisualizer();
  } catch (err) {
    console.error('Audio graph init failed:', err);
  }
}

// From now on the gain node carries the volume and the element stays at
// full level.
function carryVolume(level) {
  audioEl().volume = 1;
  graph.gain.gain.setTargetAtTime(level, graph.ctx.currentTime, 0.02);
}

export function applyEQ({ glide = graph.ctx?.state === 'running' } = {}) {
  if (!graph.ready || !S.settings) return;
  const gains = normalizeBands(S.settings.eqBands);
  const ctx = graph.ctx;
  // A suspended context runs no automation: set the gains outright.
  graph.filters.forEach((f, i) => {
    try {
      f.gain.cancelScheduledValues(0);
      if (glide) f.gain.setTargetAtTime(gains[i], ctx.currentTime, 0.01);
      else f.gain.value = gains[i];
    } catch {
      f.gain.value = gains[i]; // an engine without that automation still takes the value
    }
  });
}

export function resumeAudioGraph() {
  clearTimeout(suspendTimer);
  if (graph.ctx && graph.ctx.state === 'suspended') graph.ctx.resume().catch(() => {});
}

// Builds the graph when a feature wants it and wakes a suspended one.
export function wakeAudioGraph() {
  ensureAudioGraph();
  if (graph.ctx && graph.ctx.state === 'suspended') graph.ctx.resume().catch(() => {});
}

// A running context renders silence on the audio thread even while the
// element is paused; suspending it keeps a paused player idle. The delay
// lets the filters' tail and a quick pause-resume pass untouched.
let suspendTimer = 0;
function suspendSoon() {
  clearTimeout(suspendTimer);
  suspendTimer = setTimeout(() => {
    const a = audioEl();
    if (!graph.ctx || graph.ctx.state !== 'running' || !(a.paused || a.ended)) return;
    // A glide still under way would stop where it stands until the next
    // resume: the gains are put at their targets before the clock stops.
    applyEQ({ glide: false });
    graph.ctx.suspend().catch(() => {});
  }, 1500);
}

export function wireGraphIdle() {
  const a = audioEl();
  a.addEventListener('pause', suspendSoon);
  a.addEventListener('ended', suspendSoon);
  a.addEventListener('emptied', suspendSoon);
  a.addEventListener('play', resumeAudioGraph);
  on('audio-wanted', wakeAudioGraph);
}
