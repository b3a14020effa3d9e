// Entries whose files are gone are drawn faded wherever a card or row
// stands for them. The mark is a class in the entry's own markup (and is
// put on or taken off the drawn elements when the list changes): a style
// rule per missing id would make every inserted card match against all of
// them, which with a whole library on an unplugged drive costs seconds per
// redraw.
const missing = new Set();

export const UNAVAILABLE_CLASS = 'unavailable';

export function isUnavailable(id) {
  return missing.has(id);
}

// ' unavailable' for the class list of a missing entry's card or row.
export function availabilityClass(id) {
  return missing.has(id) ? ` ${UNAVAILABLE_CLASS}` : '';
}

// Replaces the list of missing ids (integers only); returns it as a Set.
export function setUnavailable(ids) {
  missing.clear();
  if (Array.isArray(ids)) for (const id of ids) if (Number.isInteger(id)) missing.add(id);
  return missing;
}

// Brings the cards and rows already drawn under `root` in line with the list.
export function markDrawnEntries(root) {
  for (const el of root.querySelectorAll('.media-card[data-id], .media-row[data-id]')) {
    el.classList.toggle(UNAVAILABLE_CLASS, missing.has(Number(el.dataset.id)));
  }
}
