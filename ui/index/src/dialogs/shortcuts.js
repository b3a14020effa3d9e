// Keyboard shortcuts and their help overlay. Keys typed into a text field
// stay there. While a dialog or a menu is open only Escape acts (Tab and
// Enter work inside it as usual), so typing into a dialog never changes a
// setting behind it. A key held with Ctrl, Alt or Super is never taken as a
// single-letter shortcut. Escape closes the nearest thing: a menu, the top
// dialog, then the immersive view.
import { S, currentMedia } from '../core/state.js';
import { escapeHtml as esc } from '../core/format.js';
import { openFsViz, closeFsViz } from '../audio/immersive.js';
import { togglePlay, next, prev, seek } from '../playback/playback.js';
import { isVideo } from '../playback/elements.js';
import { toggleVideoFullscreen } from '../video/video-overlay.js';
import { setVolume, toggleMute, toggleShuffle, cycleRepeat } from '../playback/controls.js';
import { toggleEqualizer, toggleQueuePanel } from '../bar/bar.js';
import { emit } from '../core/events.js';
import { closeMenus, menusOpen } from '../core/menu-frame.js';
import {
  modalOverlay, closeDialog, closeTopDialog, dialogShell,
} from '../core/dialog-frame.js';

export const SHORTCUT_ROWS = [
  ['Space', 'Play / Pause'],
  ['← / →', 'Seek −5s / +5s'],
  ['Shift + ← / →', 'Previous / Next track'],
  ['↑ / ↓', 'Volume up / down'],
  ['M', 'Mute / Unmute'],
  ['S', 'Toggle shuffle'],
  ['R', 'Cycle repeat (off / all / one)'],
  ['Q', 'Toggle play queue'],
  ['E', 'Toggle equalizer'],
  ['F', 'Full-screen visualizer (video: full screen)'],
  ['Ctrl + F  or  /', 'Search the library'],
  ['Home / End', 'First / last entry of the list'],
  ['Page Up / Page Down', 'Scroll the list by a screen'],
  ['Ctrl + J', 'Show the playing entry'],
  ['?', 'Show these shortcuts'],
  ['Esc', 'Close full-screen visualizer'],
];

let overlay = null;

export function toggleShortcuts() {
  S.shortcutsOpen = !S.shortcutsOpen;
  if (!S.shortcutsOpen) {
    closeDialog(overlay);
    overlay = null;
    return;
  }
  if (overlay && overlay.isConnected) return;
  const rows = SHORTCUT_ROWS.map(([key, what]) => `<div class="sc-row"><span>${esc(what)}</span><kbd>${esc(key)}</kbd></div>`).join('');
  overlay = modalOverlay(dialogShell('Keyboard Shortcuts', `<div class="sc-list">${rows}</div>`), () => {
    S.shortcutsOpen = false;
    overlay = null;
  }, 'small');
  overlay.querySelector('.modal').classList.add('modal-shortcuts');
}

function isTyping(target) {
  if (!(target instanceof Element)) return false;
  return target.matches('input:not([type=button]):not([type=checkbox]):not([type=range]), textarea, [contenteditable="true"]');
}

function volumeStep(delta) {
  const v = Number(S.settings.volume) || 0;
  setVolume(Math.round(Math.min(1, Math.max(0, v + delta)) * 100) / 100);
}

function escape() {
  if (menusOpen()) return closeMenus();
  if (closeTopDialog()) return undefined;
  if (S.fsVizOpen) closeFsViz();
  return undefined;
}

// Keys that act on the player; each returns true when it suppresses the
// page's own use of the key.
const KEYS = {
  ' ': () => { togglePlay(); return true; },
  ArrowRight: (ev) => { if (ev.shiftKey) next(); else seek(S.currentTime + 5); return true; },
  ArrowLeft: (ev) => { if (ev.shiftKey) prev(); else seek(Math.max(0, S.currentTime - 5)); return true; },
  ArrowUp: () => { volumeStep(0.05); return true; },
  ArrowDown: () => { volumeStep(-0.05); return true; },
  m: toggleMute,
  s: toggleShuffle,
  r: cycleRepeat,
  q: toggleQueuePanel,
  e: toggleEqualizer,
  f: toggleFullView,
  '?': toggleShortcuts,
  '/': () => { focusSearch(); return true; },
  Home: () => listKey('Home'),
  End: () => listKey('End'),
  PageUp: () => listKey('PageUp'),
  PageDown: () => listKey('PageDown'),
  Escape: escape,
};

// Keys that move the long view the content area shows.
function listKey(key) {
  emit('list-key', key);
  return true;
}

// F gives the current entry the whole screen: the picture for a video,
// the visualiser for audio.
function toggleFullView() {
  if (isVideo(currentMedia())) toggleVideoFullscreen();
  else openFsViz();
}

export function focusSearch() {
  const input = document.getElementById('search-input');
  if (!input) return;
  input.focus();
  input.select();
}

function dialogOrMenuOpen() {
  return menusOpen() || !!document.querySelector('.modal-overlay');
}

// Escape in the search box clears it first, and leaves it once empty.
function onSearchKey(ev) {
  if (ev.key !== 'Escape' || ev.target.id !== 'search-input') return false;
  ev.preventDefault();
  const input = ev.target;
  if (input.value) {
    input.value = '';
    input.dispatchEvent(new Event('input', { bubbles: true }));
  } else {
    input.blur();
  }
  return true;
}

export function onKeyDown(ev) {
  if (!S.settings) return;
  if (onSearchKey(ev)) return;
  // Ctrl+F searches from anywhere but a dialog; no other chord is ours.
  if ((ev.ctrlKey || ev.metaKey) && !ev.altKey && ev.key.toLowerCase() === 'f') {
    if (dialogOrMenuOpen()) return;
    ev.preventDefault();
    focusSearch();
    return;
  }
  // Ctrl+J shows the playing entry in the list.
  if ((ev.ctrlKey || ev.metaKey) && !ev.altKey && ev.key.toLowerCase() === 'j') {
    if (dialogOrMenuOpen()) return;
    ev.preventDefault();
    emit('show-playing');
    return;
  }
  if (ev.ctrlKey || ev.altKey || ev.metaKey) return;
  // Escape closes a menu or dialog even from one of its fields.
  if (ev.key === 'Escape' && dialogOrMenuOpen()) {
    ev.preventDefault();
    escape();
    return;
  }
  if (isTyping(ev.target)) return;
  if (dialogOrMenuOpen() && ev.key !== 'Escape') return;
  const key = ev.key.length === 1 ? ev.key.toLowerCase() : ev.key;
  const fn = KEYS[key];
  if (!fn) return;
  if (fn(ev) === true) ev.preventDefault();
}

export function wireShortcuts() {
  document.addEventListener('keydown', onKeyDown);
}
