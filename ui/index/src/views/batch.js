// Draws long entry lists a few screens at a time: one screen at once, a
// batch more once the list has stayed as drawn for a moment (so a redraw, a
// search keystroke say, shows its first screen without laying out three,
// and keys typed one after another draw first screens only), then the next
// whenever a marker after the last drawn item nears the viewport.
// Only one watcher exists at a time, whatever re-renders happen. Each batch
// is its own block that the engine may skip while it is off screen, so a
// list of thousands of drawn items still lays out and scrolls like a short
// one.
import { cardMarkup, rowMarkup } from '../library/cards.js';

const GRID_ITEM_H = 280;
const LIST_ITEM_H = 44;
const MIN_COL = 150;
const GAP = 14;
const MIN_BATCH = 60;
// How long a drawn list rests before its next batch is drawn unasked: a
// little longer than the gap between two keys of a quick typist.
const REST_MS = 200;

let watcher = null;

export function stopBatchWatcher() {
  if (watcher) watcher.disconnect();
  watcher = null;
}

// Makes `w` (anything with disconnect()) the one watcher, ending the last.
export function adoptWatcher(w) {
  stopBatchWatcher();
  watcher = w;
}

export function columnsFor(width, grid) {
  return grid ? Math.max(1, Math.floor(width / (MIN_COL + GAP))) : 1;
}

// Three screens, at least 60 items, rounded up to whole grid rows so that
// batches stack without a gap.
export function batchSize(width, height, grid) {
  const itemH = grid ? GRID_ITEM_H : LIST_ITEM_H;
  const cols = columnsFor(width, grid);
  const perScreen = Math.max(1, Math.ceil((height / itemH) * cols));
  const size = Math.max(MIN_BATCH, perScreen * 3);
  return Math.ceil(size / cols) * cols;
}

// Whole rows that cover one screen.
export function screenSize(width, height, grid) {
  const cols = columnsFor(width, grid);
  return Math.max(1, Math.ceil(height / (grid ? GRID_ITEM_H : LIST_ITEM_H))) * cols;
}

// `cur` is the current entry mark passed to the card and row markup.
export function drawBatched(container, holder, items, grid, cur) {
  drawLazy(container, holder, {
    count: items.length,
    grid,
    markupAt: (i) => (grid ? cardMarkup(items[i], cur) : rowMarkup(items[i], i + 1, cur)),
  });
}

// The batching itself: `markupAt(i)` gives item i's markup.
function drawLazy(container, holder, { count, grid, markupAt }) {
  stopBatchWatcher();
  const itemH = grid ? GRID_ITEM_H : LIST_ITEM_H;
  const size = batchSize(container.clientWidth, container.clientHeight, grid);
  const cols = columnsFor(container.clientWidth, grid);
  let drawn = 0;
  const drawUpTo = (end, before) => {
    const block = document.createElement('div');
    block.className = grid ? 'batch batch-grid' : 'batch batch-list';
    const rows = Math.ceil((end - drawn) / cols);
    block.style.containIntrinsicSize = `auto ${rows * itemH}px`;
    let html = '';
    for (let i = drawn; i < end; i++) html += markupAt(i);
    block.innerHTML = html;
    drawn = end;
    holder.insertBefore(block, before);
  };

  drawUpTo(Math.min(screenSize(container.clientWidth, container.clientHeight, grid), count), null);
  if (drawn >= count) return;

  const marker = document.createElement('div');
  marker.className = 'batch-marker';
  holder.appendChild(marker);
  const drawMore = () => {
    drawUpTo(Math.min(drawn + size, count), marker);
    if (drawn >= count) {
      marker.remove();
      io.disconnect();
      if (watcher === io) watcher = null;
      return;
    }
    // Re-observing reports the marker again if it is still in view.
    io.unobserve(marker);
    io.observe(marker);
  };
  const io = new IntersectionObserver((entries) => {
    if (entries.some((e) => e.isIntersecting)) drawMore();
  }, { root: container, rootMargin: '100px' });
  io.observe(marker);
  watcher = io;
  // After the frame that shows the first screen and a rest, unless the list
  // was drawn again (or finished) meanwhile.
  requestAnimationFrame(() => setTimeout(() => {
    if (watcher === io && drawn < size) drawMore();
  }, REST_MS));
}
