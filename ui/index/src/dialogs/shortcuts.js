// Keyboard shortcuts and their help overlay. Keys typed into a text field
// stay there; everything else acts on the player, also while a dialog is
// open. Escape closes the nearest thing: a menu, the top dialog, then the
// immersive view.
import { S } from '../core/state.js';
import { escapeHtml as esc } from '../core/format.js';
import { openFsViz, closeFsViz } from '../audio/immersive.js';
import { togglePlay, next, prev, seek } from '../playback/playback.js';
import { setVolume, toggleMute, toggleShuffle, cycleRepeat } from '../playback/controls.js';
import { toggleEqualizer, toggleQueuePanel } from '../bar/bar.js';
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
  ['F', 'Full-screen visualizer'],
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
  f: () => openFsViz(),
  '?': toggleShortcuts,
  '/': toggleShortcuts,
  Escape: escape,
};

export function onKeyDown(ev) {
  if (isTyping(ev.target) || !S.settings) return;
  const key = ev.key.length === 1 ? ev.key.toLowerCase() : ev.key;
  const fn = KEYS[key];
  if (!fn) return;
  if (fn(ev) === true) ev.preventDefault();
}

export function wireShortcuts() {
  document.addEventListener('keydown', onKeyDown);
}
