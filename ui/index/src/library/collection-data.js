// Grouping and statistics of the library. Pure: lists in, plain data out,
// each in one pass over the entries; unit-tested without a page.
import { compareTexts, sortText } from './library-order.js';

const UNKNOWN_ALBUM = 'Unknown Album';

export function keepsAlbum(name) {
  return !!name && name !== UNKNOWN_ALBUM;
}

// One group per distinct non-empty value of `field` (albums without
// "Unknown Album"): {name, count, first}, `first` the group's first entry in
// library order. Sorted in the library's one order of texts.
export function groupBy(media, field) {
  const groups = new Map();
  const skipUnknown = field === 'album';
  for (const m of media) {
    const name = m[field];
    if (!name || (skipUnknown && name === UNKNOWN_ALBUM)) continue;
    const g = groups.get(name);
    if (g) g.count++;
    else groups.set(name, { name, count: 1, first: m });
  }
  const keyed = Array.from(groups.values(), (g) => ({ g, k: sortText(field, g.name) }));
  keyed.sort((a, b) => compareTexts(a.k, b.k));
  return keyed.map((x) => x.g);
}

export function entriesWith(media, field, value) {
  return media.filter((m) => m[field] === value);
}

// The `limit` highest counts, ties in first-appearance order (a Map keeps
// insertion order and the sort is stable).
function ranked(map, limit) {
  return Array.from(map.values()).sort((a, b) => b.count - a.count).slice(0, limit);
}

function bump(map, name, first) {
  const g = map.get(name);
  if (g) g.count++;
  else map.set(name, { name, count: 1, first });
}

// Keeps `top` the `limit` entries with the highest play counts (above 0),
// earlier entries first among equals.
function offerPlayed(top, m, limit) {
  const plays = Number(m.playCount) || 0;
  if (plays <= 0) return;
  if (top.length === limit && plays <= (Number(top[limit - 1].playCount) || 0)) return;
  let at = top.length;
  while (at > 0 && (Number(top[at - 1].playCount) || 0) < plays) at--;
  top.splice(at, 0, m);
  if (top.length > limit) top.pop();
}

export function libraryStats(media, playlists, limit = 5) {
  const artists = new Map();
  const albums = new Map();
  const genres = new Map();
  const mostPlayed = [];
  let audio = 0;
  let video = 0;
  let seconds = 0;
  let plays = 0;
  let favorites = 0;
  for (const m of media) {
    if (m.mediaType === 'video') video++;
    else audio++;
    seconds += Number(m.duration) > 0 ? Number(m.duration) : 0;
    plays += Number(m.playCount) || 0;
    if (m.favorite) favorites++;
    if (m.artist) bump(artists, m.artist, m);
    if (keepsAlbum(m.album)) bump(albums, m.album, m);
    if (m.genre) bump(genres, m.genre, m);
    offerPlayed(mostPlayed, m, limit);
  }
  return {
    total: media.length, audio, video, seconds, plays, favorites,
    playlists: playlists.length, artistCount: artists.size,
    topArtists: ranked(artists, limit), topAlbums: ranked(albums, limit),
    topGenres: ranked(genres, limit), mostPlayed,
  };
}

// "2h 5m" from one hour on, else "5m".
export function durationText(seconds) {
  const total = Math.floor(Math.max(0, seconds) / 60);
  const h = Math.floor(total / 60);
  return h > 0 ? `${h}h ${total % 60}m` : `${total}m`;
}
