// The library backup file: building it and reading one back. Pure, so the
// format rules are unit-tested without a page.

export function backupFileName(date = new Date()) {
  return `ostrel-library-${date.toISOString().slice(0, 10)}.json`;
}

export function buildBackup(media, playlists, lyrics, date = new Date()) {
  return {
    version: 1,
    exportedAt: date.toISOString(),
    media: media.slice(),
    playlists: playlists.map((p) => ({
      id: p.id, name: p.name, tracks: p.tracks, trackIds: p.trackIds, created: p.created, modified: p.modified,
    })),
    lyrics: { ...lyrics },
  };
}

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function cleanPlaylists(list) {
  if (!Array.isArray(list)) return [];
  return list.filter((p) => isObject(p) && typeof p.name === 'string' && p.name.trim())
    .map((p) => ({ name: p.name.trim(), trackIds: Array.isArray(p.trackIds) ? p.trackIds.filter(Number.isFinite) : [] }));
}

function cleanLyrics(map) {
  if (!isObject(map)) return {};
  const out = {};
  for (const [k, v] of Object.entries(map)) if (typeof v === 'string') out[k] = v;
  return out;
}

// What the user is told, in words rather than the parser's.
const NOT_A_BACKUP = 'This file is not a library backup';
const DAMAGED = 'This library backup is damaged and cannot be read';

// {backup: {media, playlists, lyrics}} or {error: toast text}. Entries
// without a file path cannot be restored and are left out.
export function readBackup(text) {
  let data;
  try {
    data = JSON.parse(text);
  } catch {
    return { error: DAMAGED };
  }
  if (!isObject(data) || !Array.isArray(data.media)) return { error: NOT_A_BACKUP };
  const media = data.media.filter((m) => isObject(m) && typeof m.filePath === 'string' && m.filePath !== '');
  if (data.media.length && !media.length) return { error: NOT_A_BACKUP };
  return { backup: { media, playlists: cleanPlaylists(data.playlists), lyrics: cleanLyrics(data.lyrics) } };
}
