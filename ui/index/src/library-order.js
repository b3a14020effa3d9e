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

export function continueListening(list) {
  return sortMostRecentPlay(list.filter((m) => m.lastPlayed)).slice(0, 12);
}

function sortMostRecentPlay(list) {
  const keyed = list.map((m, i) => ({ k: m.lastPlayed, m, i }));
  keyed.sort((x, y) => cmpCodes(y.k, x.k) || x.i - y.i);
  return keyed.map((x) => x.m);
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
