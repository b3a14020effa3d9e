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
// break, which a one-line search box cannot contain), built on the first
// search only.
function haystack() {
  if (!cache.hay) {
    cache.hay = cache.list.map((m) => `${m.title || ''}\n${m.artist || ''}\n${m.album || ''}\n${m.genre || ''}`
      .toLowerCase());
  }
  return cache.hay;
}

// The positions that matched the previous query: typing on narrows them
// instead of searching the whole list again.
let last = { key: null, q: '', hits: null };

export function viewItems(view) {
  const key = cacheKey(view);
  if (cache.key !== key || cache.media !== S.media) {
    cache = { key, media: S.media, list: ordered(view), hay: null };
    last = { key: null, q: '', hits: null };
  }
  const q = S.searchQuery.trim().toLowerCase();
  if (!q) return cache.list;
  const hay = haystack();
  const narrowing = last.key === key && last.hits && q.startsWith(last.q);
  const from = narrowing ? last.hits : null;
  const hits = [];
  if (from) {
    for (const i of from) if (hay[i].includes(q)) hits.push(i);
  } else {
    for (let i = 0; i < hay.length; i++) if (hay[i].includes(q)) hits.push(i);
  }
  last = { key, q, hits };
  return hits.map((i) => cache.list[i]);
}
