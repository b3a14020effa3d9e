// Results computed from the whole library, kept until the library changes:
// a new list, a different length, entries the host sent again (tags read,
// an edit), or changed play counts or favourites.
import { S } from '../core/state.js';
import { mediaVersion } from '../core/media-version.js';

const cache = new Map();

function stamp() {
  return `${S.media.length}|${mediaVersion.entries}|${mediaVersion.counts}|${mediaVersion.marks}|${S.playlists.length}`;
}

export function memoOnLibrary(key, compute) {
  const hit = cache.get(key);
  const s = stamp();
  if (hit && hit.media === S.media && hit.stamp === s) return hit.value;
  const value = compute();
  cache.set(key, { media: S.media, stamp: s, value });
  return value;
}
