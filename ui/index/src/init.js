// Start-up: settings, theme and language, the library, then the first
// render and the wiring of the fixed controls. Runs once.
import { S, completeSettings } from './state.js';
import { goJson, isBound } from './bridge.js';
import { renders } from './renders.js';
import { updateVideoVolUI } from './video-overlay.js';
import { applyTheme } from './themes.js';
import { applyLanguage } from './i18n.js';
import { audioEl, videoEl } from './elements.js';
import { effectiveVolume } from './playback.js';
import { drawLayoutButton, wireTopBar } from './topbar.js';
import { wireWindowStrip } from './window-strip.js';
import { markWhenPainted } from './startup-mark.js';
import { loadAvailability } from './library-delta.js';

let started = null;

export function initStarted() {
  return started !== null;
}

export function init() {
  if (!started) started = run();
  return started;
}

// The library view's first cards (or rows) are in the page, or there are none.
function firstScreenDrawn() {
  return !S.media.length || !!document.querySelector('#content-area .media-card, #content-area .media-row');
}

async function run() {
  S.settings = completeSettings(await goJson('getSettings'));
  S.mediaPort = Number(await goJson('getMediaPort')) || 0;
  // The media server wants the per-run token on every URL.
  S.mediaToken = isBound('getMediaToken') ? String((await goJson('getMediaToken')) || '') : '';
  applyTheme(S.settings.theme || 'ostrel');
  applyLanguage(S.settings.language || 'en');
  const level = effectiveVolume();
  const rate = S.settings.playbackRate || 1;
  audioEl().volume = level;
  audioEl().playbackRate = rate;
  videoEl().volume = level;
  updateVideoVolUI();
  const lib = await goJson('getLibrary');
  S.media = Array.isArray(lib) ? lib : [];
  const pls = await goJson('getPlaylists');
  S.playlists = Array.isArray(pls) ? pls : [];
  await loadAvailability();
  document.getElementById('app')?.classList.remove('hidden');
  document.getElementById('loading-overlay')?.classList.add('hidden');
  drawLayoutButton();
  renders.sidebar();
  renders.content();
  markWhenPainted('first-cards', firstScreenDrawn);
  renders.bar();
  renders.queue();
  wireTopBar();
  wireWindowStrip();
  if (S.settings.visualizerOn) document.getElementById('visualizer-wrap')?.classList.remove('hidden');
  if (isBound('uiReady')) await goJson('uiReady');
}
