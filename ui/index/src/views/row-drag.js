// Reordering rows by dragging them: a row dragged over another shows where
// it would land (above or below that row's middle), and the drop reports
// the move as list positions. Only drags that started on one of these rows
// count: files dragged in from the desktop are the window's business.
const TYPE = 'application/x-ostrel-row';

function clearMarks(box) {
  for (const el of box.querySelectorAll('.drop-before, .drop-after, .dragging')) {
    el.classList.remove('drop-before', 'drop-after', 'dragging');
  }
}

const ours = (ev) => Array.from(ev.dataTransfer?.types || []).includes(TYPE);

// A row held near the top or bottom edge of its scroller scrolls it, faster
// the nearer it is, so a row can be carried past rows not drawn yet (the
// engine repeats dragover while the pointer rests).
const EDGE = 48;
const MAX_STEP = 24;

function scrollerOf(el) {
  for (let p = el; p && p !== document.body; p = p.parentElement) {
    const y = getComputedStyle(p).overflowY;
    if ((y === 'auto' || y === 'scroll') && p.scrollHeight > p.clientHeight) return p;
  }
  return null;
}

function edgeStep(y, top, bottom) {
  if (y < top + EDGE) return -Math.ceil((MAX_STEP * (top + EDGE - Math.max(y, top))) / EDGE);
  if (y > bottom - EDGE) return Math.ceil((MAX_STEP * (Math.min(y, bottom) - bottom + EDGE)) / EDGE);
  return 0;
}

// Where a row dropped at `target` lands: the slot before or after it,
// counted in the list without the dragged row.
export function dropIndex(from, target, after) {
  const slot = target + (after ? 1 : 0);
  return slot > from ? slot - 1 : slot;
}

// `rowSelector` rows inside `box` carry data-index; `onMove(from, to)`.
export function wireRowDrag(box, rowSelector, onMove) {
  let from = -1;
  const rowAt = (ev) => ev.target.closest?.(rowSelector);
  const below = (ev, row) => {
    const r = row.getBoundingClientRect();
    return ev.clientY > r.top + r.height / 2;
  };
  for (const row of box.querySelectorAll(rowSelector)) row.draggable = true;
  box.addEventListener('dragstart', (ev) => {
    const row = rowAt(ev);
    if (!row) return;
    from = Number(row.dataset.index);
    ev.dataTransfer.setData(TYPE, String(from));
    ev.dataTransfer.effectAllowed = 'move';
    row.classList.add('dragging');
  });
  box.addEventListener('dragover', (ev) => {
    if (!ours(ev)) return;
    const scroller = scrollerOf(box);
    if (scroller) {
      const r = scroller.getBoundingClientRect();
      const step = edgeStep(ev.clientY, r.top, r.bottom);
      if (step) scroller.scrollTop += step;
    }
    const row = rowAt(ev);
    if (!row) return;
    ev.preventDefault();
    ev.dataTransfer.dropEffect = 'move';
    for (const el of box.querySelectorAll('.drop-before, .drop-after')) {
      if (el !== row) el.classList.remove('drop-before', 'drop-after');
    }
    const after = below(ev, row);
    row.classList.toggle('drop-after', after);
    row.classList.toggle('drop-before', !after);
  });
  box.addEventListener('drop', (ev) => {
    const row = rowAt(ev);
    if (!ours(ev) || !row) return;
    ev.preventDefault();
    ev.stopPropagation();
    const to = dropIndex(from, Number(row.dataset.index), below(ev, row));
    clearMarks(box);
    if (from >= 0 && to !== from) onMove(from, to);
    from = -1;
  });
  box.addEventListener('dragend', () => {
    clearMarks(box);
    from = -1;
  });
}
