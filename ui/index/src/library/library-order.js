// Sorting and searching of entry lists. Pure: unit-tested without a page.

function cmpCodes(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// The one order of texts: the root locale, letters compared without their
// accents and case, numbers by value ("Track 2" before "Track 10"). Accents
// and case separate equal texts only as the last tie-break, before the
// library's own order.
const baseOrder = new Intl.Collator('und', { numeric: true, sensitivity: 'base' });
const fullOrder = new Intl.Collator('und', { numeric: true, sensitivity: 'variant' });

export function compareTexts(a, b) {
  return baseOrder.compare(a, b) || fullOrder.compare(a, b);
}

// Artists and albums are filed without a leading "The ".
const ARTICLE = /^the\s+/i;
export function sortText(field, value) {
  const text = String(value ?? '');
  return field === 'artist' || field === 'album' ? text.replace(ARTICLE, '') : text;
}

// Each distinct text is ranked once with the collator; the entries are then
// sorted by the ranks, so a library with a few hundred artists costs a few
// hundred collator calls, not a million.
function ranksOf(texts) {
  const distinct = [...new Set(texts)].sort(compareTexts);
  const rank = new Map();
  distinct.forEach((text, i) => rank.set(text, i));
  return texts.map((text) => rank.get(text));
}

function keysOf(list, field) {
  switch (field) {
    case 'title':
    case 'artist':
    case 'album':
      return ranksOf(list.map((m) => sortText(field, m[field])));
    case 'duration':
    case 'playCount':
      return list.map((m) => Number(m[field]) || 0);
    default:
      return list.map((m) => String(m.dateAdded || ''));
  }
}

// Stable: equal keys keep the list's order, whichever the direction.
export function sortMedia(list, field, dir) {
  const keys = keysOf(list, field);
  const sign = dir === 'asc' ? 1 : -1;
  const keyed = list.map((m, i) => ({ k: keys[i], m, i }));
  keyed.sort((x, y) => sign * cmpCodes(x.k, y.k) || x.i - y.i);
  return keyed.map((x) => x.m);
}

// Text as search compares it: lower case, accents taken off ("Café" is
// found by "cafe").
export function foldText(text) {
  return String(text ?? '').normalize('NFD').replace(/\p{M}+/gu, '').toLowerCase();
}

export function searchMedia(list, query) {
  const q = foldText(query).trim();
  if (!q) return list;
  return list.filter((m) =>
    ['title', 'artist', 'album', 'genre'].some((f) => foldText(m[f]).includes(q)));
}

export function sortRecent(list) {
  const keyed = list.map((m, i) => ({ k: String(m.dateAdded || ''), m, i }));
  keyed.sort((x, y) => y.k.localeCompare(x.k) || x.i - y.i);
  return keyed.map((x) => x.m);
}

export function sortMostPlayed(list) {
  const keyed = list.map((m, i) => ({ k: Number(m.playCount) || 0, m, i }));
  keyed.sort((x, y) => y.k - x.k || x.i - y.i);
  return keyed.map((x) => x.m);
}

// The most recently played entries, newest first (on equal times, in list
// order). One pass that keeps the best few, instead of sorting every played
// entry: it runs on each redraw of the library view.
export function continueListening(list, count = 12) {
  const best = [];
  for (const m of list) {
    const k = m.lastPlayed;
    if (!k || (best.length === count && !(k > best[count - 1].lastPlayed))) continue;
    let at = best.length;
    while (at > 0 && best[at - 1].lastPlayed < k) at--;
    best.splice(at, 0, m);
    if (best.length > count) best.pop();
  }
  return best;
}

// Fisher-Yates with the page's uniform random numbers.
export function shuffleInPlace(arr, rand = Math.random) {
  for (let i = arr.length - 1; i > 0; i--) {
    const j = Math.floor(rand() * (i + 1));
    const tmp = arr[i];
    arr[i] = arr[j];
    arr[j] = tmp;
  }
  return arr;
}
