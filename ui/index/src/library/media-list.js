// Changes to the page's list of entries as a whole: replacing it, and
// merging entries the host sent again (changed or new) by id.
import { S } from '../core/state.js';
import { mediaVersion } from '../core/media-version.js';

export function mergeEntries(media, entries) {
  const at = new Map(media.map((m, i) => [m.id, i]));
  for (const e of entries) {
    if (!e || typeof e.id !== 'number') continue;
    const i = at.get(e.id);
    if (i === undefined) {
      at.set(e.id, media.length);
      media.push(e);
    } else {
      Object.assign(media[i], e);
    }
  }
  return media;
}

// A new list: views worked out from the old one are stale even when the
// length happens to be the same.
export function setMedia(list) {
  S.media = Array.isArray(list) ? list : [];
  mediaVersion.entries++;
}

// An entry the user removed leaves the page's list at once.
export function dropEntry(id) {
  setMedia(S.media.filter((m) => m.id !== id));
}

// The playlists as the host last gave them; this is their one writer.
export function setPlaylists(list) {
  S.playlists = Array.isArray(list) ? list : [];
}

export function dropPlaylist(id) {
  setPlaylists(S.playlists.filter((p) => p.id !== id));
}
