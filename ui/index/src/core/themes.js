// The colour themes, in picker order. Colours live in the style sheet; the
// list here feeds the picker's swatches.
import { S } from './state.js';
import { refreshBackdrop } from './backdrop.js';
import { setSetting } from './settings-save.js';

export const THEMES = [
  ['ostrel', 'Ostrel', '#e10a17'],
  ['dark', 'Dark', '#6d7cff'],
  ['light', 'Light', '#5663ff'],
  ['purple', 'Purple', '#b57cec'],
  ['pink', 'Pink', '#ff7eb3'],
  ['black', 'Black', '#9ca3af'],
  ['tawnel', 'Tawnel', '#d65a00'],
  ['ocean', 'Ocean', '#38bdf8'],
  ['forest', 'Forest', '#4ade80'],
];

export function applyTheme(key) {
  setSetting('theme', key);
  document.documentElement.setAttribute('data-theme', key);
  document.body.setAttribute('data-theme', key);
  // The style sheet's gradients show the new theme until its image is ready.
  document.body.style.background = '';
  refreshBackdrop();
}
