// Settings are written 400 ms after the last change of a burst.
import { S } from './state.js';
import { go } from './bridge.js';

let timer = 0;

export function saveSettingsDebounced() {
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => {
    timer = 0;
    if (S.settings) go('saveSettings', S.settings).catch(() => {});
  }, 400);
}
