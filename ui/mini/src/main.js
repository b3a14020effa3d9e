// The mini player page: polls the state the main page pushed through the
// host, draws it, and sends its few commands back through the host.
import { parseState, viewOf, fractionAt, EMPTY_STATE } from './mini-view.js';

const POLL_MS = 500;
const CONTROLS_MS = 2600;
const $ = (id) => document.getElementById(id);

let state = { ...EMPTY_STATE };

// A call of a bound host function; resolves undefined when the name is not
// bound or the call fails.
function host(name, ...args) {
  const fn = window[name];
  if (typeof fn !== 'function') return Promise.resolve(undefined);
  try {
    return Promise.resolve(fn(...args)).catch(() => undefined);
  } catch {
    return Promise.resolve(undefined);
  }
}

function drawArtwork(url) {
  const label = $('label');
  let img = label.querySelector('img');
  if (!url) {
    img?.remove();
    $('note').hidden = false;
    return;
  }
  if (!img) {
    img = document.createElement('img');
    img.alt = '';
    label.prepend(img);
  }
  if (img.getAttribute('src') !== url) img.src = url;
  $('note').hidden = true;
}

function draw(s) {
  const v = viewOf(s);
  $('title').textContent = v.title;
  $('artist').textContent = v.artist;
  drawArtwork(v.thumbUrl);
  $('disc').classList.toggle('playing', v.playing);
  $('seek-fill').style.width = `${v.progressPercent}%`;
  $('pos').textContent = v.positionText;
  $('len').textContent = v.durationText;
  $('vol-fill').style.width = `${v.volumePercent}%`;
  $('play').classList.toggle('playing', v.playing);
  $('mute').classList.toggle('muted', v.mutedIcon);
}

let polling = false;
async function poll() {
  if (polling) return;  // a slow answer is not overtaken by the next poll
  polling = true;
  try {
    const next = parseState(await host('getMiniState'));
    if (next) {
      draw(next);
      state = next;
    }
  } finally {
    polling = false;
  }
}

let hideTimer = 0;
const FADING = ['controls', 'prev', 'next'];
function showControls() {
  for (const id of FADING) $(id).classList.add('shown');
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    for (const id of FADING) $(id).classList.remove('shown');
  }, CONTROLS_MS);
}

// Press and drag on a bar: the press and every move with the primary
// button held report the pointer's place as a fraction of the bar.
function bindBar(bar, onFraction) {
  const report = (e) => {
    const r = bar.getBoundingClientRect();
    onFraction(fractionAt(e.clientX, r.left, r.width));
  };
  bar.addEventListener('pointerdown', (e) => {
    bar.setPointerCapture?.(e.pointerId);
    report(e);
  });
  bar.addEventListener('pointermove', (e) => {
    if (e.buttons & 1) report(e);
  });
}

function wire() {
  $('play').addEventListener('click', () => { host('miniAction', 'toggle'); showControls(); });
  $('mute').addEventListener('click', () => { host('miniAction', 'mute'); showControls(); });
  $('prev').addEventListener('click', () => { host('miniAction', 'prev'); showControls(); });
  $('next').addEventListener('click', () => { host('miniAction', 'next'); showControls(); });
  bindBar($('seek'), (f) => {
    if (state.duration > 0) host('miniAction', 'seek', f * state.duration);
  });
  bindBar($('vol'), (f) => host('miniAction', 'volume', f));
  $('close').addEventListener('click', () => host('miniClose'));
  $('record').addEventListener('pointerdown', () => host('miniDrag'));
  document.addEventListener('mousemove', showControls);
  document.addEventListener('touchstart', showControls, { passive: true });
}

wire();
draw(state);
poll();
setInterval(poll, POLL_MS);
