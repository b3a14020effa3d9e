// The immersive view: a full-window layer with a turning disc, the entry's
// texts, a large visualiser in three modes, the progress row and the
// transport. Its drawing loop runs only while it is open and shown.
import { S, currentMedia } from '../core/state.js';
import { svgIcon } from '../core/icons.js';
import { escapeHtml as esc, formatTime, hexToRgba } from '../core/format.js';
import { fileHttpUrl } from '../core/media-url.js';
import { go } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { togglePlay, next, prev, seek } from '../playback/playback.js';
import { toggleMute } from '../playback/controls.js';
import { animationLoop } from '../core/anim-loop.js';
import { extractDominantColor } from '../library/dominant-color.js';
import { on } from '../core/events.js';
import { changeSetting } from '../core/settings-save.js';
import { graph } from './graph-nodes.js';
import {
  prepareCanvas, drawBars, barGradient, drawWave, drawCircle, drawIdleWave, themeColor,
} from './viz-draw.js';

export const FS_MODES = ['bars', 'wave', 'circle'];
const MODE_ICONS = { bars: 'chart', wave: 'wave', circle: 'ring' };
const LAYER_ID = 'fs-viz';

// The mode is the "Visualizer mode" setting (0 bars, 1 wave, 2 circle): the
// view opens in it, and a mode picked in the view is kept there.
function currentMode() {
  return FS_MODES[Number(S.settings?.visualizerMode) || 0] || 'bars';
}

function accentOf(m) {
  const own = /^#[0-9a-f]{6}$/i.test(m.color || '') ? m.color : '#e10a17';
  return (m.thumbnail && S.colorCache[m.thumbnail]) || own;
}

function discMarkup(m, accent) {
  const label = m.thumbnail
    ? `<img src="${esc(fileHttpUrl(m.thumbnail))}" alt="" draggable="false">`
    : '';
  const labelStyle = m.thumbnail ? '' : ` style="background:radial-gradient(circle, ${hexToRgba(accent, 0.9)}, ${hexToRgba(accent, 0.5)})"`;
  return `<div class="fsv-disc${S.isPlaying ? ' spinning' : ''}" style="box-shadow:0 0 60px ${hexToRgba(accent, 0.55)}">`
    + `<div class="fsv-disc-label"${labelStyle}>${label}</div></div>`;
}

function textsMarkup(m) {
  let album = '';
  if (m.album && m.album !== 'Unknown Album') album = esc(m.album) + (m.year ? ` · ${esc(m.year)}` : '');
  return `<div class="fsv-title">${esc(m.title)}</div><div class="fsv-artist">${esc(m.artist)}</div>`
    + (album ? `<div class="fsv-album">${album}</div>` : '');
}

function modesMarkup() {
  return '<div class="fsv-modes">' + FS_MODES.map((k) => `<button class="fsv-mode${k === currentMode() ? ' on' : ''}" data-mode="${k}" title="${k} visualizer">${svgIcon(MODE_ICONS[k], 16)}</button>`).join('') + '</div>';
}

function transportMarkup(m, accent) {
  const s = S.settings || {};
  const muted = s.isMuted || !(s.volume > 0);
  const pct = `${progressFraction() * 100}%`;
  return `<div class="fsv-progress"><span class="fsv-pos">${formatTime(S.currentTime)}</span>`
    + `<div class="fsv-seek"><div class="fsv-fill" style="width:${pct};background:linear-gradient(90deg, ${accent}, #fff)"></div><div class="fsv-handle" style="left:${pct}"></div></div>`
    + `<span class="fsv-len">${formatTime(S.duration)}</span></div>`
    + '<div class="fsv-transport">'
    + `<button class="fsv-btn fsv-fav${m.favorite ? ' on' : ''}" title="Favorite">${svgIcon('heart', 20)}</button>`
    + `<button class="fsv-btn fsv-prev" title="Previous">${svgIcon('prev', 22)}</button>`
    + `<button class="fsv-play" title="Play/Pause" style="background:linear-gradient(135deg, ${accent}, ${hexToRgba(accent, 0.8)})">${svgIcon(S.isPlaying ? 'pause' : 'play', 26)}</button>`
    + `<button class="fsv-btn fsv-next" title="Next">${svgIcon('next', 22)}</button>`
    + `<button class="fsv-btn fsv-mute" title="Mute">${svgIcon(muted ? 'volumex' : 'volume2', 20)}</button>`
    + '</div>';
}

function progressFraction() {
  return S.duration > 0 ? Math.min(1, Math.max(0, S.currentTime / S.duration)) : 0;
}

function layer() {
  let el = document.getElementById(LAYER_ID);
  if (!el) {
    el = document.createElement('div');
    el.id = LAYER_ID;
    el.className = 'fs-viz';
    document.body.appendChild(el);
  }
  return el;
}

function toggleFavorite(m, button) {
  go('toggleFavorite', m.id).then((r) => {
    if (!r || !r.ok) return;
    m.favorite = !!r.favorite;
    button.classList.toggle('on', m.favorite);
    if (S.view === 'favorites') renders.content();
    renders.bar();
  }).catch(() => {});
}

function wire(el, m) {
  const on = (sel, fn) => el.querySelector(sel)?.addEventListener('click', fn);
  on('.fsv-close', () => toggleFsViz(false));
  on('.fsv-prev', prev);
  on('.fsv-play', togglePlay);
  on('.fsv-next', next);
  on('.fsv-mute', () => {
    toggleMute();
    renderFsViz();
  });
  on('.fsv-fav', (ev) => toggleFavorite(m, ev.currentTarget));
  el.querySelector('.fsv-seek')?.addEventListener('click', (ev) => {
    const r = ev.currentTarget.getBoundingClientRect();
    if (S.duration > 0) seek(Math.min(1, Math.max(0, (ev.clientX - r.left) / r.width)) * S.duration);
  });
  for (const b of el.querySelectorAll('.fsv-mode')) {
    b.addEventListener('click', () => {
      changeSetting('visualizerMode', FS_MODES.indexOf(b.dataset.mode));
      renderFsViz();
    });
  }
}

let colorAskedFor = null;

export function renderFsViz() {
  if (!S.fsVizOpen) return;
  const m = currentMedia();
  if (!m) return toggleFsViz(false);
  const fresh = !document.getElementById(LAYER_ID);
  const el = layer();
  el.setAttribute('data-theme', document.documentElement.getAttribute('data-theme') || 'ostrel');
  const accent = accentOf(m);
  el.innerHTML = `<button class="fsv-close" title="Close (Esc)">${svgIcon('close', 20)}</button>`
    + `<div class="fsv-body">${discMarkup(m, accent)}${textsMarkup(m)}`
    + `<canvas class="fsv-canvas"></canvas>${modesMarkup()}${transportMarkup(m, accent)}</div>`;
  wire(el, m);
  startFsVizCanvas();
  if ((fresh || colorAskedFor !== m.thumbnail) && m.thumbnail && !S.colorCache[m.thumbnail]) {
    colorAskedFor = m.thumbnail;
    extractDominantColor(m.thumbnail, (c) => {
      if (c && S.fsVizOpen && currentMedia()?.thumbnail === m.thumbnail) renderFsViz();
    });
  }
}

export const openFsViz = () => toggleFsViz(true);
export const closeFsViz = () => toggleFsViz(false);

export function toggleFsViz(open) {
  const want = open === undefined ? !S.fsVizOpen : !!open;
  S.fsVizOpen = want;
  if (want) return renderFsViz();
  loop.stop();
  document.getElementById(LAYER_ID)?.remove();
  colorAskedFor = null;
}

// Between redraws: the progress row and the play button follow playback.
export function fsVizProgress() {
  const el = document.getElementById(LAYER_ID);
  if (!el) return;
  const pct = `${progressFraction() * 100}%`;
  const fill = el.querySelector('.fsv-fill');
  if (fill) fill.style.width = pct;
  const handle = el.querySelector('.fsv-handle');
  if (handle) handle.style.left = pct;
  const pos = el.querySelector('.fsv-pos');
  if (pos) pos.textContent = formatTime(S.currentTime);
  const len = el.querySelector('.fsv-len');
  if (len) len.textContent = formatTime(S.duration);
}

let paint = null;

function makePainter(accent, second) {
  let freq = null;
  let wave = null;
  let grad = null;
  let gradH = -1;
  return (g, seconds) => {
    const an = graph.analyser;
    if (!an) return drawIdleWave(g, accent, seconds);
    if (!freq || freq.length !== an.frequencyBinCount) {
      freq = new Uint8Array(an.frequencyBinCount);
      wave = new Uint8Array(an.fftSize / 2);
    }
    const m = currentMode();
    if (m === 'wave') {
      an.getByteTimeDomainData(wave);
      return drawWave(g, wave, { line: second, glow: accent });
    }
    an.getByteFrequencyData(freq);
    if (m === 'circle') return drawCircle(g, freq, { accent, second });
    if (!grad || gradH !== g.canvas.height) {
      grad = barGradient(g, hexToRgba(accent, 0.9), second);
      gradH = g.canvas.height;
    }
    return drawBars(g, freq, { count: 72, scale: 0.85, fill: grad });
  };
}

const loop = animationLoop((now) => {
  const c = document.querySelector(`#${LAYER_ID} .fsv-canvas`);
  if (!S.fsVizOpen || !c) return false;
  paint(prepareCanvas(c), now / 1000);
  return true;
});

export function startFsVizCanvas() {
  const m = currentMedia();
  if (!m) return;
  paint = makePainter(accentOf(m), themeColor('--primary-2', '#ff3b46'));
  loop.start();
}

// The play button and the disc follow pause and resume.
export function fsVizPlayState() {
  const el = document.getElementById(LAYER_ID);
  if (!el) return;
  const play = el.querySelector('.fsv-play');
  if (play) play.innerHTML = svgIcon(S.isPlaying ? 'pause' : 'play', 26);
  el.querySelector('.fsv-disc')?.classList.toggle('spinning', S.isPlaying);
}

// A new entry, a pause or resume, or a new thumbnail redraws an open view.
export function followPlayback() {
  on('now-playing-changed', renderFsViz);
}
