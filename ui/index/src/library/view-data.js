// The entries of each list view, sorted and searched. The sorted list is
// kept until the library, the sort settings or the play counts change, so a
// search keystroke over a large library costs one pass over its text.
import { S } from '../core/state.js';
import { mediaVersion } from '../core/media-version.js';
import {
  sortMedia, sortRecent, sortMostPlayed, searchMedia, foldText,
} from './library-order.js';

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
    // Only what has been played: an unplayed library is not a chart.
    case 'mostplayed': return S.media.filter((m) => Number(m.playCount) > 0);
    default: return S.media;
  }
}

function ordered(view) {
  const list = baseList(view);
  if (view === 'recent') return sortRecent(list);
  if (view === 'mostplayed') return sortMostPlayed(list);
  return sortMedia(list, S.settings?.sortField, S.settings?.sortDir);
}

let cache = { key: null, media: null, list: [], text: null };

function cacheKey(view) {
  const s = S.settings || {};
  const byCount = view === 'mostplayed' || s.sortField === 'playCount';
  return [view, S.media.length, mediaVersion.entries, s.sortField, s.sortDir,
    byCount ? mediaVersion.counts : 0,
    view === 'favorites' ? mediaVersion.marks : 0].join('|');
}

// The folded search text (lower case, no accents) of the whole list in one string, and where
// each entry's part starts. Each part is the entry's four fields, each
// ended by a line break, which a one-line search box cannot contain: no
// match runs from one field or entry into the next. One indexOf pass over
// it finds every entry holding a query several times faster than a test of
// each entry's text of its own. Built once per list: when the search box
// gets the focus, or at the first search.
function searchText() {
  if (!cache.text) {
    const parts = new Array(cache.list.length);
    const starts = new Uint32Array(cache.list.length + 1);
    let at = 0;
    for (let i = 0; i < parts.length; i++) {
      const m = cache.list[i];
      parts[i] = foldText(`${m.title || ''}\n${m.artist || ''}\n${m.album || ''}\n${m.genre || ''}\n`);
      starts[i] = at;
      at += parts[i].length;
    }
    starts[parts.length] = at;
    cache.text = { all: parts.join(''), starts };
  }
  return cache.text;
}

// The entries of the list that hold `q` (folded, with no line break),
// in list order.
function search(q) {
  const { all, starts } = searchText();
  const hits = [];
  let i = 0;
  for (let at = all.indexOf(q); at !== -1; at = all.indexOf(q, starts[i + 1])) {
    while (starts[i + 1] <= at) i++;
    hits.push(cache.list[i]);
  }
  return hits;
}

// The hits of the last few queries of the list: erasing back to one of
// them, or typing it again, costs nothing.
const KEPT_QUERIES = 16;
let searches = new Map();

function keepHits(q, hits) {
  searches.delete(q);
  searches.set(q, hits);
  if (searches.size > KEPT_QUERIES) searches.delete(searches.keys().next().value);
}

function cacheFor(view) {
  const key = cacheKey(view);
  if (cache.key !== key || cache.media !== S.media) {
    cache = { key, media: S.media, list: ordered(view), text: null };
    searches = new Map();
  }
}

// Builds the sorted list and the search text of a list view ahead of the
// first keystroke (the search box got the focus): with a large library
// that is the slow part of a first search.
export function prepareSearch(view) {
  if (!LIST_VIEWS[view]) return;
  cacheFor(view);
  searchText();
}

export function viewItems(view) {
  cacheFor(view);
  const q = foldText(S.searchQuery).trim();
  if (!q) return cache.list;
  // Only typed in some other way than into the box: field by field.
  if (q.includes('\n')) return searchMedia(cache.list, q);
  const hits = searches.get(q) || search(q);
  keepHits(q, hits);
  return hits;
}
