// Every long view (entry lists, entry grids, the artist, album and genre
// grids) is drawn by this one windowed list. Its holder is as tall as all
// its rows from the first paint, so the scroll bar tells the truth and the
// thumb reaches any place at once; only the rows on screen and a screen
// above and below are in the page. Rows leaving that reach are given to the
// rows coming into it (the row elements are reused, their inside drawn from
// the model), so a fling lays out a few dozen rows, never the list.
// Rows have one fixed height: 44 px in a list, a measured card row in a
// grid (whole rows of cards, as many columns as fit).
//
// A row's marks (playing, favourite) come from the model each time it is
// drawn, so a reused row never carries another entry's marks. A row that
// holds the keyboard focus or is being dragged is kept as it is until it
// comes back into reach, so neither is lost by scrolling.
import { setShownEntries } from '../core/navigation.js';
import { drawPlayingMarks } from '../core/stepped-motion.js';

const MIN_COL = 150;
const GAP = 14;
export const LIST_ROW_H = 44;
// A card's text below its square picture before one is measured.
const CARD_TEXT_H = 82;
// After a jump (End, the thumb dragged, a fling) only the screen's rows are
// drawn; the screen either side follows once the list has rested this long.
const REST_MS = 120;
// Engines lay out no element taller than about 33.5 million pixels, and
// paint far less reliably well before that (a list's end drawn blank at 30
// million in WebKitGTK); a list that would be taller is drawn at this
// height. The thumb and End then map onto the whole list; the wheel and the
// page keys move it by their own distance (a million rows of 44 px).
const MAX_HOLDER_H = 8_000_000;
// A scroll this soon after a wheel event is the wheel's (smooth scrolling
// goes on after it).
const WHEEL_MS = 250;

let active = null;

export function columnsIn(width) {
  return Math.max(1, Math.floor((width + GAP) / (MIN_COL + GAP)));
}

// Rows [first, last) to keep for a position `pos` (pixels from the holder's
// top): those on screen and `margin` pixels either side.
export function rowsInReach({ pos, viewH, rowH, rows, margin }) {
  const first = Math.min(rows, Math.max(0, Math.floor((pos - margin) / rowH)));
  const last = Math.min(rows, Math.max(first, Math.ceil((pos + viewH + margin) / rowH)));
  return { first, last };
}

export function stopVirtualList() {
  if (active) active.stop();
  active = null;
  setShownEntries(null);
}

export function activeList() {
  return active;
}

// Draws `count` items into `holder` (inside the scroller `scroller`).
// kind: 'list' (one item a row), 'grid' (entry cards) or 'groups' (the
// artist, album and genre cards). `markupAt(i)` gives item i's markup when
// its row is drawn; `idAt(i)`, for entries, its id.
export function drawVirtualList(scroller, holder, { count, kind, markupAt, idAt = null }) {
  stopVirtualList();
  const grid = kind !== 'list';
  holder.classList.add('vlist');
  holder.replaceChildren();
  let cols = 1;
  let rowH = LIST_ROW_H; // the stride from one row to the next
  let lineH = LIST_ROW_H; // a row's own height
  let rows = count;
  let scale = 1; // natural pixels per holder pixel (1 below MAX_HOLDER_H)
  let top = 0; // the holder's place in the scroller's content
  // Above the limit: the last scroll position and the list's own position
  // it stood for, and the last wheel event.
  let lastS = 0;
  let lastP = 0;
  let wheelAt = -Infinity;
  let relative = false; // the next move is the page keys'
  let drawn = { first: 0, last: 0 };
  // Opening, and a jump, draw what is on screen; the screen either side
  // follows once the list has rested, so each frame lays out a screenful
  // at most.
  let settled = false;
  let restTimer = 0;
  let stopped = false;
  const lines = new Map(); // row -> element
  const spare = [];

  const naturalH = () => Math.max(0, rows * rowH - (grid ? GAP : 0));

  const fill = (line, r) => {
    let html = '';
    const end = Math.min(count, (r + 1) * cols);
    for (let i = r * cols; i < end; i++) html += markupAt(i);
    line.innerHTML = html;
    line.dataset.row = String(r);
  };

  const place = (line, r, pos) => {
    // Holder pixels: exact below the limit; above it, rows sit around the
    // scroll position at their natural distance from it.
    const y = scale === 1 ? r * rowH : scroller.scrollTop - top + (r * rowH - pos);
    line.style.transform = `translateY(${y}px)`;
  };

  const pinned = (line) => line.contains(document.activeElement) || !!line.querySelector('.dragging');

  // The holder's top at natural scale, for a scroll position.
  // Above the limit, the scroll range below the holder's top maps onto the
  // natural one (the same height more): the last place shows the last row.
  const ranges = () => {
    const real = scroller.scrollHeight - scroller.clientHeight - top;
    return { real, natural: real + naturalH() - holder.offsetHeight };
  };
  const naturalPos = () => {
    const s = scroller.scrollTop - top;
    let p = s;
    if (scale !== 1 && s > 0) {
      const { real, natural } = ranges();
      const byDistance = relative || performance.now() - wheelAt < WHEEL_MS;
      if (s >= real - 1) p = natural;
      else if (Math.abs(s - lastS) < 0.5) p = lastP;
      else if (byDistance) p = Math.min(natural, Math.max(0, lastP + (s - lastS)));
      else p = real > 0 ? (s * natural) / real : 0;
    }
    relative = false;
    lastS = s;
    lastP = p;
    return p;
  };

  // What is above the holder (a row of recent plays, say) may change height.
  const measureTop = () => {
    top = holder.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
  };

  const update = () => {
    if (stopped) return;
    measureTop();
    const viewH = scroller.clientHeight || window.innerHeight;
    const pos = naturalPos();
    let want = rowsInReach({ pos, viewH, rowH, rows, margin: settled ? viewH : 0 });
    if (scale === 1 && want.first === drawn.first && want.last === drawn.last) return;
    if (want.first >= drawn.last || want.last <= drawn.first) {
      want = rowsInReach({ pos, viewH, rowH, rows, margin: 0 });
      settled = false;
    }
    if (!settled) restThenSettle();
    for (const [r, line] of lines) {
      if ((r < want.first || r >= want.last) && !pinned(line)) {
        lines.delete(r);
        spare.push(line);
      }
    }
    let fresh = false;
    for (let r = want.first; r < want.last; r++) {
      let line = lines.get(r);
      if (!line) {
        line = spare.pop();
        if (!line) {
          line = document.createElement('div');
          line.className = 'vline';
          line.style.height = `${lineH}px`;
        }
        fill(line, r);
        if (!line.isConnected) holder.appendChild(line);
        lines.set(r, line);
        fresh = true;
        if (scale === 1) place(line, r, pos);
      }
      if (scale !== 1) place(line, r, pos);
    }
    // Spare rows leave the page; they are kept for the next ones.
    for (const line of spare) if (line.isConnected) line.remove();
    drawn = want;
    if (fresh) drawPlayingMarks();
  };

  // Columns, row height and the holder's place in the scroller; the first
  // card drawn gives a grid's height, so rows line up whatever the fonts.
  const measure = () => {
    const width = holder.clientWidth;
    cols = grid ? columnsIn(width) : 1;
    rows = Math.ceil(count / cols);
    holder.style.setProperty('--cols', String(cols));
    for (const line of lines.values()) line.remove();
    lines.clear();
    spare.length = 0;
    drawn = { first: 0, last: 0 };
    if (grid) {
      const colW = (width - GAP * (cols - 1)) / cols;
      lineH = Math.round(colW + CARD_TEXT_H);
      if (count > 0) {
        const probe = document.createElement('div');
        probe.className = 'vline';
        fill(probe, 0);
        holder.appendChild(probe);
        const card = probe.firstElementChild;
        if (card && card.offsetHeight > 0) lineH = card.offsetHeight;
        probe.remove();
      }
      rowH = lineH + GAP;
    }
    const h = naturalH();
    scale = h > MAX_HOLDER_H ? h / MAX_HOLDER_H : 1;
    holder.style.height = `${Math.round(h / scale)}px`;
    holder.classList.toggle('vlist-scaled', scale !== 1);
    measureTop();
  };

  // Scrolls so that row `r` is at `where` ('top', 'center', 'bottom' or
  // 'nearest') of the screen and draws the rows there at once.
  const scrollToRow = (r, where = 'top') => {
    measureTop();
    const viewH = scroller.clientHeight;
    const rowTop = r * rowH;
    let want = rowTop;
    if (where === 'center') want = rowTop - (viewH - lineH) / 2;
    else if (where === 'bottom') want = rowTop - viewH + lineH;
    else if (where === 'nearest') {
      const now = naturalPos();
      if (rowTop >= now && rowTop + lineH <= now + viewH) want = now;
      else if (rowTop < now) want = rowTop;
      else want = rowTop - viewH + lineH;
    }
    want = Math.max(0, Math.min(want, naturalH() - viewH));
    let s = top + want;
    if (scale !== 1 && want > 0) {
      const { real, natural } = ranges();
      s = top + (natural > 0 ? (want * real) / natural : 0);
    }
    // A place above the holder (its first row at the top) shows the view's
    // header too.
    scroller.scrollTop = r === 0 && where !== 'bottom' ? 0 : s;
    lastS = scroller.scrollTop - top;
    lastP = r === 0 && where !== 'bottom' ? lastS : want;
    relative = true;
    update();
  };

  // Called again while the list moves, it waits for the rest again.
  function restThenSettle() {
    clearTimeout(restTimer);
    restTimer = setTimeout(() => {
      settled = true;
      update();
    }, REST_MS);
  }

  measure();
  update();
  let width = holder.clientWidth;
  let height = scroller.clientHeight;
  const resized = new ResizeObserver(() => {
    if (stopped) return;
    if (holder.clientWidth !== width) {
      // Another width makes other rows: the entry at the top stays there.
      const atTop = Math.min(count - 1, Math.max(0, Math.floor(naturalPos() / rowH)) * cols);
      width = holder.clientWidth;
      measure();
      if (atTop > 0) scrollToRow(Math.floor(atTop / cols));
      else update();
    } else if (scroller.clientHeight !== height) {
      height = scroller.clientHeight;
      update();
    }
  });
  resized.observe(holder);
  resized.observe(scroller);
  scroller.addEventListener('scroll', update, { passive: true });
  const onWheel = () => { wheelAt = performance.now(); };
  scroller.addEventListener('wheel', onWheel, { passive: true });
  if (idAt) {
    setShownEntries(() => {
      const ids = [];
      for (let i = 0; i < count; i++) {
        const id = idAt(i);
        if (id !== undefined) ids.push(id);
      }
      return ids;
    });
  }

  const handle = {
    kind,
    count,
    // Rows drawn now, [first, last), and the items they hold.
    drawnRows: () => ({ ...drawn }),
    columns: () => cols,
    rowHeight: () => rowH,
    // Draws every drawn row again from the model (marks that changed).
    redraw() {
      for (const [r, line] of lines) fill(line, r);
      drawPlayingMarks();
    },
    scrollToItem(i, where) {
      if (i < 0 || i >= count) return;
      scrollToRow(Math.floor(i / cols), where);
    },
    // The element drawn for item i, if its row is drawn.
    elementOf(i) {
      const line = lines.get(Math.floor(i / cols));
      return line ? line.children[i % cols] || null : null;
    },
    indexOfId(id) {
      if (!idAt) return -1;
      for (let i = 0; i < count; i++) if (idAt(i) === id) return i;
      return -1;
    },
    // Home, End, PageUp, PageDown: true when taken.
    key(name) {
      const viewH = scroller.clientHeight;
      // Whole rows, a screen less about half a row, so the row at the
      // edge stays in sight.
      const page = Math.max(rowH, Math.floor((viewH - rowH / 2) / rowH) * rowH);
      if (name === 'Home') scroller.scrollTop = 0;
      else if (name === 'End') scroller.scrollTop = scroller.scrollHeight;
      else if (name === 'PageDown' || name === 'PageUp') {
        relative = true;
        scroller.scrollTop += name === 'PageDown' ? page : -page;
      }
      else return false;
      update();
      return true;
    },
    stop() {
      stopped = true;
      clearTimeout(restTimer);
      resized.disconnect();
      scroller.removeEventListener('scroll', update);
      scroller.removeEventListener('wheel', onWheel);
      if (active === handle) active = null;
    },
  };
  active = handle;
  return handle;
}
