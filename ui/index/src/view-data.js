// The entries of each list view, sorted and searched. The sorted list is
// kept until the library, the sort settings or the play counts change, so a
// search keystroke over a large library costs one filter pass.
import { S } from './state.js';
import { mediaVersion } from './media-version.js';
import { sortMedia, sortRecent, sortMostPlayed } from './library-order.js';

export const LIST_VIEWS = {
  library: { title: 'Media Library', unit: 'track', icon: 'library' },
  music: { title: 'Music', unit: 'song', icon: 'music' },
  video: { title: 'Videos', unit: 'video', icon: 'video' },
  recent: { title: 'Recently Added', unit: 'track', icon: 'recent' },
  favorites: { title: 'Favorites', unit: 'track', icon: 'heart' },
  mostplayed: { title: 'Most Played', unit: 'track', icon: 'trending' },
};

function baseList(view) {
  switch (view) {
    case 'music': return S.media.filter((m) => m.mediaType !== 'video');
    case 'video': return S.media.filter((m) => m.mediaType === 'video');
    case 'favorites': return S.media.filter((m) => m.favorite);
    default: return S.media;
  }
}

function ordered(view) {
  const list = baseList(view);
  if (view === 'recent') return sortRecent(list);
  if (view === 'mostplayed') return sortMostPlayed(list);
  return sortMedia(list, S.settings?.sortField, S.settings?.sortDir);
}

let cache = { key: null, media: null, list: [], hay: null };

function cacheKey(view) {
  const s = S.settings || {};
  const byCount = view === 'mostplayed' || s.sortField === 'playCount';
  return [view, S.media.length, mediaVersion.entries, s.sortField, s.sortDir,
    byCount ? mediaVersion.counts : 0,
    view === 'favorites' ? mediaVersion.marks : 0].join('|');
}

// Lower-cased search text of each entry (its four fields joined by a line
// break, which a one-line search box cannot contain), built once per list:
// when the search box gets the focus, or at the first search.
function haystack() {
  if (!cache.hay) {
    cache.hay = cache.list.map((m) => `${m.title || ''}\n${m.artist || ''}\n${m.album || ''}\n${m.genre || ''}`
      .toLowerCase());
  }
  return cache.hay;
}

// The positions that matched the last few queries of the list: typing on
// narrows the longest of them that the new query starts with, and erasing
// back to one of them costs nothing, instead of a search of the whole list.
const KEPT_QUERIES = 16;
let searches = new Map();

function knownHits(q) {
  let best = null;
  for (const [known, hits] of searches) {
    if (q.startsWith(known) && (!best || known.length > best.q.length)) best = { q: known, hits };
  }
  return best;
}

function keepHits(q, hits) {
  searches.delete(q);
  searches.set(q, hits);
  if (searches.size > KEPT_QUERIES) searches.delete(searches.keys().next().value);
}

function cacheFor(view) {
  const key = cacheKey(view);
  if (cache.key !== key || cache.media !== S.media) {
    cache = { key, media: S.media, list: ordered(view), hay: null };
    searches = new Map();
  }
}

// Builds the sorted list and the search text of a list view ahead of the
// first keystroke (the search box got the focus): with a large library
// that is the slow part of a first search.
export function prepareSearch(view) {
  if (!LIST_VIEWS[view]) return;
  cacheFor(view);
  haystack();
}

export function viewItems(view) {
  cacheFor(view);
  const q = S.searchQuery.trim().toLowerCase();
  if (!q) return cache.list;
  const hay = haystack();
  const known = knownHits(q);
  let hits = known?.hits;
  if (!known) {
    hits = [];
    for (let i = 0; i < hay.length; i++) if (hay[i].includes(q)) hits.push(i);
  } else if (known.q !== q) {
    hits = known.hits.filter((i) => hay[i].includes(q));
  }
  keepHits(q, hits);
  return hits.map((i) => cache.list[i]);
}
