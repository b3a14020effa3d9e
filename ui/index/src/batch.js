// Draws long entry lists a few screens at a time: the first batch at once,
// the next whenever a marker after the last drawn item nears the viewport.
// Only one watcher exists at a time, whatever re-renders happen.
import { cardMarkup, rowMarkup } from './cards.js';
import { attachToElements } from './handlers.js';

const GRID_ITEM_H = 280;
const LIST_ITEM_H = 44;
const MIN_COL = 150;
const GAP = 14;
const MIN_BATCH = 60;

let watcher = null;

export function stopBatchWatcher() {
  if (watcher) watcher.disconnect();
  watcher = null;
}

export function batchSize(width, height, grid) {
  const itemH = grid ? GRID_ITEM_H : LIST_ITEM_H;
  const cols = grid ? Math.max(1, Math.floor((width - GAP + GAP) / (MIN_COL + GAP))) : 1;
  const perScreen = Math.max(1, Math.ceil((height / itemH) * cols));
  return Math.max(MIN_BATCH, perScreen * 3);
}

// `cur` is the current entry mark passed to the card and row markup.
export function drawBatched(container, holder, items, grid, cur) {
  stopBatchWatcher();
  const size = batchSize(container.clientWidth, container.clientHeight, grid);
  let drawn = 0;
  const markup = (m, i) => (grid ? cardMarkup(m, cur) : rowMarkup(m, i + 1, cur));

  const drawUpTo = (end, before) => {
    let html = '';
    for (let i = drawn; i < end; i++) html += markup(items[i], i);
    const startIdx = holder.children.length - (before ? 1 : 0);
    if (before) before.insertAdjacentHTML('beforebegin', html);
    else holder.insertAdjacentHTML('beforeend', html);
    const fresh = Array.prototype.slice.call(holder.children, startIdx, startIdx + (end - drawn));
    drawn = end;
    attachToElements(fresh);
  };

  drawUpTo(Math.min(size, items.length), null);
  if (drawn >= items.length) return;

  const marker = document.createElement('div');
  marker.className = 'batch-marker';
  holder.appendChild(marker);
  const io = new IntersectionObserver((entries) => {
    if (!entries.some((e) => e.isIntersecting)) return;
    drawUpTo(Math.min(drawn + size, items.length), marker);
    if (drawn >= items.length) {
      marker.remove();
      io.disconnect();
      if (watcher === io) watcher = null;
      return;
    }
    // Re-observing reports the marker again if it is still in view.
    io.unobserve(marker);
    io.observe(marker);
  }, { root: container, rootMargin: '100px' });
  io.observe(marker);
  watcher = io;
}
