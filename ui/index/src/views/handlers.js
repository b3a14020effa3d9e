// Clicks on cards, rows and quick cards: one listener on the content area
// for every item it will ever hold, wired once at start-up, so views that
// rebuild their markup attach nothing.
import { closeMenus } from '../core/menu-frame.js';
import { showMediaMenu } from '../dialogs/entry-menu.js';
import { playMedia } from '../playback/playback.js';
import { cardHoverMarkup } from '../library/cards.js';
import { visibleEntryIds } from '../core/navigation.js';
import { S, mediaById } from '../core/state.js';
import { setSetting, saveSettingsDebounced } from '../core/settings-save.js';
import { renders } from '../core/renders.js';

const ITEM = '.media-card, .media-row, .quick-card';

function openMenuBelow(btn, id, item) {
  const r = btn.getBoundingClientRect();
  showMediaMenu(r.right, r.bottom + 4, id, item);
}

function itemOf(ev) {
  const el = ev.target.closest?.(ITEM);
  return el && el.dataset.id !== undefined ? el : null;
}

// Texts read from A, numbers and dates from the largest or newest.
const FIRST_DIR = { title: 'asc', artist: 'asc', album: 'asc' };

// A column heading sorts the list by it; the same heading again reverses it.
export function sortListBy(field) {
  const s = S.settings || {};
  const dir = s.sortField === field ? (s.sortDir === 'asc' ? 'desc' : 'asc') : (FIRST_DIR[field] || 'desc');
  setSetting('sortField', field);
  setSetting('sortDir', dir);
  saveSettingsDebounced();
  renders.content();
}

function onClick(ev) {
  const head = ev.target.closest?.('.sort-head');
  if (head) {
    sortListBy(head.dataset.sort);
    return;
  }
  const el = itemOf(ev);
  if (!el) return;
  const id = Number(el.dataset.id);
  if (el.classList.contains('quick-card')) {
    const ids = Array.from(el.parentElement.querySelectorAll('.quick-card'), (q) => Number(q.dataset.id));
    if (mediaById(id)) playMedia(id, ids);
    return;
  }
  const more = ev.target.closest('.more-btn');
  if (more) {
    // Kept from the page's own click-away listener, which would close the
    // menu this click opens.
    ev.stopPropagation();
    closeMenus();
    openMenuBelow(more, id, el);
    return;
  }
  if (mediaById(id)) playMedia(id, visibleEntryIds());
}

function onContextMenu(ev) {
  const el = itemOf(ev);
  if (!el || el.classList.contains('quick-card')) return;
  ev.preventDefault();
  showMediaMenu(ev.clientX, ev.clientY, Number(el.dataset.id), el);
}

export function wireEntryClicks() {
  const area = document.getElementById('content-area');
  if (!area) return;
  area.addEventListener('click', onClick);
  area.addEventListener('contextmenu', onContextMenu);
}

// Cards get their play overlay when the pointer first comes over them (one
// listener for the whole page, wired once at start-up).
export function wireCardOverlays() {
  document.addEventListener('mouseover', (ev) => {
    const thumb = ev.target.closest?.('.media-card')?.querySelector('.card-thumb');
    if (thumb && !thumb.querySelector('.card-hover')) thumb.insertAdjacentHTML('beforeend', cardHoverMarkup());
  });
}
