// Sorting and searching of entry lists. Pure: unit-tested without a page.

function cmpCodes(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

function keyOf(field) {
  switch (field) {
    case 'title':
    case 'artist':
    case 'album':
      return (m) => String(m[field] || '').toLowerCase();
    case 'duration':
    case 'playCount':
      return (m) => Number(m[field]) || 0;
    default:
      return (m) => String(m.dateAdded || '');
  }
}

// Stable: Array.prototype.sort is stable, and keys are computed once so a
// 100k-entry sort stays cheap on every keystroke.
export function sortMedia(list, field, dir) {
  const key = keyOf(field);
  const sign = dir === 'asc' ? 1 : -1;
  const keyed = list.map((m, i) => ({ k: key(m), m, i }));
  keyed.sort((x, y) => sign * cmpCodes(x.k, y.k) || x.i - y.i);
  return keyed.map((x) => x.m);
}

export function searchMedia(list, query) {
  const q = String(query || '').trim().toLowerCase();
  if (!q) return list;
  return list.filter((m) =>
    ['title', 'artist', 'album', 'genre'].some((f) =>
      String(m[f] || '').toLowerCase().includes(q)));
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
