// Click handlers of cards, rows and quick cards, attached once per element.
import { mediaById } from '../core/state.js';
import { closeMenus } from '../core/menu-frame.js';
import { showMediaMenu } from '../dialogs/entry-menu.js';
import { playMedia } from '../playback/playback.js';
import { cardHoverMarkup } from '../library/cards.js';
import { visibleEntryIds } from '../core/navigation.js';

const ITEM = '.media-card, .media-row, .quick-card';

function openMenuBelow(btn, id) {
  const r = btn.getBoundingClientRect();
  showMediaMenu(r.right, r.bottom + 4, id, btn.closest(ITEM));
}

function attachOne(el) {
  if (el.dataset.h) return;
  el.dataset.h = '1';
  const id = Number(el.dataset.id);
  if (el.classList.contains('quick-card')) {
    el.addEventListener('click', () => {
      const row = el.parentElement;
      const ids = Array.from(row.querySelectorAll('.quick-card'), (q) => Number(q.dataset.id));
      if (mediaById(id)) playMedia(id, ids);
    });
    return;
  }
  el.addEventListener('click', (ev) => {
    if (ev.target.closest('.more-btn')) return;
    if (mediaById(id)) playMedia(id, visibleEntryIds());
  });
  el.addEventListener('contextmenu', (ev) => {
    ev.preventDefault();
    showMediaMenu(ev.clientX, ev.clientY, id, el);
  });
  const more = el.querySelector('.more-btn');
  if (more) {
    more.addEventListener('click', (ev) => {
      ev.stopPropagation();
      closeMenus();
      openMenuBelow(more, id);
    });
  }
}

export function attachMediaHandlers(scope) {
  if (!scope) return;
  if (scope.matches && scope.matches(ITEM)) attachOne(scope);
  for (const el of scope.querySelectorAll(ITEM)) attachOne(el);
}

// Handlers for a known list of freshly inserted elements.
export function attachToElements(elements) {
  for (const el of elements) attachOne(el);
}

// Cards get their play overlay when the pointer first comes over them (one
// listener for the whole page, wired once at start-up).
export function wireCardOverlays() {
  document.addEventListener('mouseover', (ev) => {
    const thumb = ev.target.closest?.('.media-card')?.querySelector('.card-thumb');
    if (thumb && !thumb.querySelector('.card-hover')) thumb.insertAdjacentHTML('beforeend', cardHoverMarkup());
  });
}
