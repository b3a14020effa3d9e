// The settings record's one writer. A change is kept in the page's state
// at once; the record is written to the host 400 ms after the last change
// of a burst.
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

// The record the host gave at start-up, completed.
export function adoptSettings(record) {
  S.settings = record;
}

// One value changed; the caller saves when its burst of changes is done.
export function setSetting(key, value) {
  if (S.settings) S.settings[key] = value;
}

// One value changed and saved.
export function changeSetting(key, value) {
  setSetting(key, value);
  saveSettingsDebounced();
}
