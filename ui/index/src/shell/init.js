// Start-up: settings, theme and language, the library, then the first
// render and the wiring of the fixed controls. Runs once.
import { S, completeSettings } from '../core/state.js';
import { goJson, isBound } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { updateVideoVolUI } from '../video/video-overlay.js';
import { applyTheme } from '../core/themes.js';
import { wireBackdrop } from '../core/backdrop.js';
import { applyLanguage } from '../core/i18n.js';
import { audioEl, videoEl } from '../playback/elements.js';
import { effectiveVolume } from '../playback/volume.js';
import { drawLayoutButton, wireTopBar } from '../views/topbar.js';
import { wireWindowStrip } from '../desktop/window-strip.js';
import { markWhenPainted, markKeyToPaint } from '../core/startup-mark.js';
import { loadAvailability, redrawKeepingScroll } from '../library/library-delta.js';
import { loadFirstScreen, loadWholeLibrary } from '../library/library-load.js';
import { setMediaUrl } from '../core/media-url.js';
import { wireCardOverlays, wireEntryClicks } from '../views/handlers.js';
import { wireListKeys } from '../views/views.js';
import { setPlaylists } from '../library/media-list.js';
import { adoptSettings } from '../core/settings-save.js';
import { showToast } from '../core/toasts.js';

let started = null;
const FRAME_WAIT_LIMIT_MS = 300;

export function initStarted() {
  return started !== null;
}

export function init() {
  if (!started) started = run();
  return started;
}

// What the host had to mend at start-up (a damaged library or settings
// file) is said on the first screen, long enough to be read.
async function tellStartupNotices() {
  const notices = await goJson('getStartupNotices');
  if (!Array.isArray(notices)) return;
  for (const text of notices) if (typeof text === 'string' && text) showToast(text, { ms: 15000 });
}

// The library view's first cards (or rows) are in the page, or there are none.
function firstScreenDrawn() {
  return !S.media.length || !!document.querySelector('#content-area .media-card, #content-area .media-row');
}

// What the host handed over with the glue: settings and where the media
// server is. A host without it answers the settings on request.
async function startData() {
  const given = window.__ostrelStart;
  if (given && typeof given === 'object') return given;
  return { settings: await goJson('getSettings') };
}

// Once what is drawn now has reached the screen (the frame after this one
// has begun), or after a short while when no frames come (a hidden window).
function afterThisFrame() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
    setTimeout(resolve, FRAME_WAIT_LIMIT_MS);
  });
}

// The rest of the library after the first screen: drawn again where the
// user is, searchable from now on.
async function wholeLibraryIn() {
  await loadWholeLibrary();
  redrawKeepingScroll();
  renders.bar();
}

async function run() {
  const start = await startData();
  adoptSettings(completeSettings(start.settings));
  setMediaUrl(start.mediaUrl);
  S.libraryUrl = typeof start.libraryUrl === 'string' ? start.libraryUrl : '';
  applyTheme(S.settings.theme || 'ostrel');
  applyLanguage(S.settings.language || 'en');
  const level = effectiveVolume();
  const rate = S.settings.playbackRate || 1;
  audioEl().volume = level;
  audioEl().playbackRate = rate;
  videoEl().volume = level;
  updateVideoVolUI();
  // The playlists come from the store, which may still be loading: the
  // first screen does not wait for them, the sidebar shows them when in.
  const playlists = goJson('getPlaylists');
  const more = await loadFirstScreen();
  document.getElementById('app')?.classList.remove('hidden');
  document.getElementById('loading-overlay')?.classList.add('hidden');
  drawLayoutButton();
  renders.sidebar();
  renders.content();
  markWhenPainted('first-cards', firstScreenDrawn);
  const firstScreenShown = afterThisFrame();
  renders.bar();
  renders.queue();
  wireTopBar();
  wireCardOverlays();
  wireEntryClicks();
  wireListKeys();
  markKeyToPaint('search-key', document.getElementById('search-input'));
  wireWindowStrip();
  if (S.settings.visualizerOn) document.getElementById('visualizer-wrap')?.classList.remove('hidden');
  const pls = await playlists;
  setPlaylists(pls);
  renders.sidebar();
  if (S.view === 'playlists') renders.content();
  // Reading the whole library keeps the page busy for a while: the first
  // screen goes out before it starts.
  await firstScreenShown;
  tellStartupNotices();
  if (more) await wholeLibraryIn();
  markWhenPainted('whole-library');
  // The style sheet's gradients show the first screens; the backdrop takes over now.
  wireBackdrop();
  await loadAvailability();
  if (isBound('uiReady')) await goJson('uiReady');
}
