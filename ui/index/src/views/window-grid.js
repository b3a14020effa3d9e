// A grid of many like cards (artists, albums, genres) that keeps in the
// page only the rows on screen and a screen's worth either side. The holder
// is as tall as all the rows, so the scroll bar is true from the start;
// scrolling adds the rows coming into reach and drops the ones leaving it.
// Each row sits at its own fixed place, so a row coming or going repaints
// only itself and the rows already drawn stay as painted.
import { adoptWatcher } from './batch.js';

const MIN_COL = 150;
const GAP = 14;
// Card height before one is measured: the square picture plus two lines.
const TEXT_H = 62;

export function columnsIn(width) {
  return Math.max(1, Math.floor((width + GAP) / (MIN_COL + GAP)));
}

// Rows [first, last) to keep for a scroll position, out of `rows`: those
// on screen and `margin` pixels either side.
export function rowsInReach({ scrollTop, top, viewH, rowH, rows, margin }) {
  const from = scrollTop - top - margin;
  const to = scrollTop - top + viewH + margin;
  const first = Math.min(rows, Math.max(0, Math.floor(from / rowH)));
  const last = Math.min(rows, Math.max(first, Math.ceil(to / rowH)));
  return { first, last };
}

// `markupAt(i)` gives card i's markup.
export function drawWindowed(container, holder, { count, markupAt }) {
  holder.classList.add('window-grid');
  holder.replaceChildren();
  let cols = 1;
  let rowH = 0;
  let top = 0;
  let drawn = { first: 0, last: 0 };
  // The view opens with what is on screen; the rows either side follow
  // once that has been shown, so opening lays out and paints a screenful.
  let settled = false;
  const rowEls = new Map();

  const addRow = (r, before) => {
    let html = '';
    const end = Math.min(count, (r + 1) * cols);
    for (let i = r * cols; i < end; i++) html += markupAt(i);
    const row = document.createElement('div');
    row.className = 'window-row';
    row.style.top = `${r * rowH}px`;
    row.innerHTML = html;
    holder.insertBefore(row, before);
    rowEls.set(r, row);
  };
  const dropRow = (r) => {
    rowEls.get(r)?.remove();
    rowEls.delete(r);
  };

  const update = () => {
    const viewH = container.clientHeight || window.innerHeight;
    const want = rowsInReach({
      scrollTop: container.scrollTop, top, viewH, rowH, rows: Math.ceil(count / cols), margin: settled ? viewH : 0,
    });
    const { first, last } = drawn;
    if (want.first === first && want.last === last) return;
    for (let r = first; r < last; r++) if (r < want.first || r >= want.last) dropRow(r);
    const head = holder.firstElementChild;
    for (let r = want.first; r < Math.min(want.last, first); r++) addRow(r, head);
    for (let r = Math.max(want.first, last); r < want.last; r++) addRow(r, null);
    drawn = want;
  };

  // Columns, row height and the grid's place in the scroller; the first
  // drawn card gives the height, so the rows line up whatever the fonts.
  const measure = () => {
    const width = holder.clientWidth;
    cols = columnsIn(width);
    holder.style.setProperty('--cols', String(cols));
    rowH = (width - GAP * (cols - 1)) / cols + TEXT_H + GAP;
    holder.replaceChildren();
    rowEls.clear();
    addRow(0, null);
    drawn = { first: 0, last: 1 };
    const card = holder.querySelector('.group-card');
    if (card && card.offsetHeight > 0) rowH = card.offsetHeight + GAP;
    holder.firstElementChild.style.top = '0px';
    holder.style.height = `${Math.ceil(count / cols) * rowH - GAP}px`;
    top = holder.getBoundingClientRect().top - container.getBoundingClientRect().top + container.scrollTop;
    update();
  };

  measure();
  requestAnimationFrame(() => setTimeout(() => {
    settled = true;
    if (holder.isConnected) update();
  }, 0));
  let width = holder.clientWidth;
  const resized = new ResizeObserver(() => {
    if (holder.clientWidth === width) return;
    width = holder.clientWidth;
    measure();
  });
  resized.observe(holder);
  container.addEventListener('scroll', update, { passive: true });
  adoptWatcher({
    disconnect() {
      resized.disconnect();
      container.removeEventListener('scroll', update);
    },
  });
}
