// Export of the library, playlists and lyrics to a backup file, and import
// of one. An import adds to the host's library what the backup has and the
// library lacks (entries whose files still exist, favourite marks,
// playlists and their tracks, lyrics); it never removes anything, so a
// wrong or old backup cannot cost the user entries.
import { S } from '../core/state.js';
import { goJson } from '../core/bridge.js';
import { countText } from '../core/format.js';
import { showToast } from '../core/toasts.js';
import { reloadLibrary } from '../library/intake.js';
import { storeLyrics } from '../lyrics/lyrics.js';
import { closeAllDialogs } from '../core/dialog-frame.js';
import { backupFileName, buildBackup, readBackup } from '../library/backup-format.js';

export function exportLibrary() {
  const data = buildBackup(S.media, S.playlists, S.lyrics);
  const blob = new Blob([JSON.stringify(data, null, 2)], { type: 'application/json' });
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = backupFileName();
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
  showToast('Library exported');
}

export function pickAndImportLibrary() {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = 'application/json,.json';
  input.addEventListener('change', () => {
    if (input.files && input.files[0]) importLibraryFile(input.files[0]);
  });
  input.click();
}

// Old entry id -> id in the host's library, adding files it lacks.
async function restoreEntries(media) {
  const lib = await goJson('getLibrary');
  const byPath = new Map((Array.isArray(lib) ? lib : []).map((m) => [m.filePath, m]));
  const ids = new Map();
  let missing = 0;
  for (const old of media) {
    let m = byPath.get(old.filePath);
    if (!m) {
      const r = await goJson('addFileToLibrary', old.filePath);
      if (!r || r.id === undefined) {
        missing++;
        continue;
      }
      m = { id: r.id, favorite: false };
      byPath.set(old.filePath, m);
    }
    if (old.favorite && !m.favorite) {
      const r = await goJson('toggleFavorite', m.id);
      if (r && r.ok) m.favorite = !!r.favorite;
    }
    ids.set(old.id, m.id);
  }
  return { ids, missing };
}

async function restorePlaylists(playlists, ids) {
  const hostLists = await goJson('getPlaylists');
  const byName = new Map((Array.isArray(hostLists) ? hostLists : []).map((p) => [p.name, p]));
  for (const p of playlists) {
    let target = byName.get(p.name);
    if (!target) {
      const r = await goJson('createPlaylist', p.name);
      if (!r || r.id === undefined) continue;
      target = { id: r.id, trackIds: [] };
      byName.set(p.name, target);
    }
    const have = new Set(target.trackIds || []);
    for (const old of p.trackIds) {
      const id = ids.get(old);
      if (id === undefined || have.has(id)) continue;
      await goJson('addToPlaylist', target.id, id);
      have.add(id);
    }
  }
}

export async function importLibraryFile(file) {
  let text;
  try {
    text = await file.text();
  } catch (err) {
    showToast(`Import failed: ${err.message}`);
    return;
  }
  const { backup, error } = readBackup(text);
  if (error) {
    showToast(error);
    return;
  }
  if (backup.media.length > 20) showToast('Importing…');
  const { ids, missing } = await restoreEntries(backup.media);
  await restorePlaylists(backup.playlists, ids);
  for (const [old, lyric] of Object.entries(backup.lyrics)) {
    const id = ids.get(Number(old));
    if (id !== undefined) storeLyrics(id, lyric);
  }
  await reloadLibrary();
  closeAllDialogs();
  const gone = missing ? ` · ${countText(missing, 'file')} not found` : '';
  showToast(`Imported ${countText(ids.size, 'track')}${gone}`);
}
