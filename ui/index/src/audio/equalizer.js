// The equaliser panel: preset buttons, Reset, and ten vertical sliders that
// follow the pointer while it is captured.
import { S } from '../core/state.js';
import { renders } from '../core/renders.js';
import { modalOverlay, dialogShell, closeDialog } from '../core/dialog-frame.js';
import { saveSettingsDebounced, setSetting } from '../core/settings-save.js';
import { applyEQ, ensureAudioGraph } from './audio-graph.js';
import {
  EQ_FREQUENCIES, EQ_PRESETS, bandLabel, gainText, gainFromFraction, fractionFromGain,
  normalizeBands, presetLabel,
} from './eq-bands.js';

let overlay = null;

function presetRow() {
  const current = S.settings.eqPreset;
  const buttons = Object.keys(EQ_PRESETS).map((key) => `<button class="btn eq-preset${key === current ? ' btn-primary' : ''}" data-preset="${key}">${presetLabel(key)}</button>`);
  return `<div class="eq-presets">${buttons.join('')}<button class="btn eq-reset">Reset</button></div>`;
}

function sliderMarkup(gain, i) {
  const pct = `${fractionFromGain(gain) * 100}%`;
  return `<div class="eq-band" data-band="${i}"><div class="eq-value">${gainText(gain)}</div>`
    + `<div class="eq-track"><div class="eq-fill" style="height:${pct}"></div><div class="eq-handle" style="bottom:${pct}"></div></div>`
    + `<div class="eq-label">${bandLabel(EQ_FREQUENCIES[i])}</div></div>`;
}

function panelMarkup() {
  const gains = normalizeBands(S.settings.eqBands);
  return `<div class="eq-panel">${presetRow()}<div class="eq-sliders">${gains.map(sliderMarkup).join('')}</div>`
    + '<p class="eq-hint">Drag the sliders to adjust the bands.</p></div>';
}

function setPreset(key, gains) {
  setSetting('eqPreset', key);
  setSetting('eqBands', gains.slice());
  applyEQ();
  saveSettingsDebounced();
  render();
}

function showBand(band, gain) {
  const pct = `${fractionFromGain(gain) * 100}%`;
  band.querySelector('.eq-fill').style.height = pct;
  band.querySelector('.eq-handle').style.bottom = pct;
  band.querySelector('.eq-value').textContent = gainText(gain);
}

// Sets band `i` from the pointer's height on its track.
function followPointer(band, ev) {
  const r = band.querySelector('.eq-track').getBoundingClientRect();
  const gain = gainFromFraction(1 - (ev.clientY - r.top) / r.height);
  const i = Number(band.dataset.band);
  const gains = normalizeBands(S.settings.eqBands);
  gains[i] = gain;
  setSetting('eqBands', gains);
  if (S.settings.eqPreset !== 'custom') {
    setSetting('eqPreset', 'custom');
    band.closest('.eq-panel').querySelectorAll('.eq-preset.btn-primary').forEach((b) => b.classList.remove('btn-primary'));
  }
  showBand(band, gain);
  applyEQ();
  saveSettingsDebounced();
}

function wireSlider(band) {
  const track = band.querySelector('.eq-track');
  track.addEventListener('pointerdown', (ev) => {
    if (ev.button !== 0) return;
    ev.preventDefault();
    track.setPointerCapture?.(ev.pointerId);
    followPointer(band, ev);
  });
  track.addEventListener('pointermove', (ev) => {
    if (ev.buttons & 1 && track.hasPointerCapture?.(ev.pointerId)) followPointer(band, ev);
  });
}

function wire(panel) {
  for (const b of panel.querySelectorAll('.eq-preset')) {
    b.addEventListener('click', () => setPreset(b.dataset.preset, EQ_PRESETS[b.dataset.preset]));
  }
  panel.querySelector('.eq-reset').addEventListener('click', () => setPreset('flat', EQ_PRESETS.flat));
  panel.querySelectorAll('.eq-band').forEach(wireSlider);
}

// Rebuilds the panel's content inside the open dialog.
function render() {
  const body = overlay?.querySelector('.modal-body');
  if (!body) return;
  body.innerHTML = panelMarkup();
  wire(body);
}

// The dialog was closed from outside (its close button, a click beside it,
// Escape).
function onClosed() {
  overlay = null;
  S.eqOpen = false;
  renders.bar();
}

export function openEqModal() {
  if (!S.settings) return;
  S.eqOpen = true;
  if (!overlay || !overlay.isConnected) {
    overlay = modalOverlay(dialogShell('10-Band Equalizer', ''), onClosed, 'large');
    overlay.querySelector('.modal').classList.add('modal-eq');
  }
  render();
  // The panel shows even when the engine refuses the graph.
  try {
    ensureAudioGraph();
    applyEQ();
  } catch (err) {
    console.error('equalizer', err);
  }
}

export function closeEqModal() {
  closeDialog(overlay);
  onClosed();
}

// The bar's equaliser button and the E key: opens the panel, or closes it
// when open.
export function toggleEq(open) {
  const isOpen = !!overlay && overlay.isConnected;
  if (open === false || (open === undefined && isOpen)) closeEqModal();
  else openEqModal();
}
