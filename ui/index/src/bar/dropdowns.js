// The settings dialog's dropdowns and the bar's speed and sleep menus.
import { S } from '../core/state.js';
import {
  setPlaybackRate, setSleepTimer, clearSleepTimer, SPEEDS, SLEEP_CHOICES,
} from '../playback/controls.js';
import { buildMenu, showPlaced, onPick, rectOf } from '../core/menu-frame.js';
import { placeUnderButton, placeRightAligned, choiceValue } from '../core/menu-place.js';

// `choices`: [value, label, swatch?]. `onSelect` gets the picked value,
// with numeric texts turned back into numbers.
export function openSettingDropdown(button, current, choices, onSelect) {
  const menu = buildMenu(choices.map(([value, label, swatch]) => ({
    value, label, swatch, selected: String(value) === String(current),
  })), 'setting-menu');
  const btn = rectOf(button);
  menu.style.minWidth = `${Math.ceil(btn.width)}px`;
  onPick(menu, (el) => onSelect(choiceValue(el.dataset.value)));
  showPlaced(menu, (size, view) => placeUnderButton(btn, size, view), button);
  return menu;
}

export function speedLabel(rate) {
  return rate === 1 ? '1x (Normal)' : `${rate}x`;
}

export function showSpeedMenu(button) {
  const rate = S.settings?.playbackRate || 1;
  const menu = buildMenu([{ heading: 'Playback Speed' },
    ...SPEEDS.map((r) => ({ value: r, label: speedLabel(r), selected: r === rate }))], 'bar-menu');
  onPick(menu, (el) => setPlaybackRate(Number(el.dataset.value)));
  const btn = rectOf(button);
  showPlaced(menu, (size, view) => placeRightAligned(btn, size, view), button);
}

function sleepFooter() {
  if (!(S.settings?.sleepTimerMs > 0) || !(S.sleepRemaining > 0)) return [];
  const total = Math.floor(S.sleepRemaining / 1000);
  const secs = String(total % 60).padStart(2, '0');
  return [{ footer: `Stops in ${Math.floor(total / 60)}:${secs}` }];
}

export function showSleepMenu(button) {
  const none = !S.settings?.sleepTimerMs;
  const menu = buildMenu([{ heading: 'Sleep Timer' },
    ...SLEEP_CHOICES.map(([label, ms]) => ({ value: ms, label, selected: none && ms === 0 })),
    ...sleepFooter()], 'bar-menu');
  onPick(menu, (el) => {
    const ms = Number(el.dataset.value);
    if (ms === 0) clearSleepTimer();
    else setSleepTimer(ms);
  });
  const btn = rectOf(button);
  showPlaced(menu, (size, view) => placeRightAligned(btn, size, view), button);
}
