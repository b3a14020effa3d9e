// Export of the library, playlists and lyrics to a backup file, and import
// of one. An import adds to the host's library what the backup has and the
// library lacks (entries whose files still exist, favourite marks,
// playlists and their tracks, lyrics); it never removes anything, so a
// wrong or old backup cannot cost the user entries.
import { S } from '../core/state.js';
import { goJson, isBound } from '../core/bridge.js';
import { countText } from '../core/format.js';
import { showToast } from '../core/toasts.js';
import { reloadLibrary } from '../library/intake.js';
import { storeLyrics } from '../lyrics/lyrics.js';
import { closeAllDialogs } from '../core/dialog-frame.js';
import { backupFileName, buildBackup, readBackup } from '../library/backup-format.js';

// The backup goes where the user says, through the desktop's save dialog,
// with today's name offered.
export async function exportLibrary() {
  const text = JSON.stringify(buildBackup(S.media, S.playlists, S.lyrics), null, 2);
  if (!isBound('saveTextFile')) return downloadBackup(text);
  const r = await goJson('saveTextFile', backupFileName(), text);
  if (r === '' || r === null) return undefined; // cancelled
  if (r && typeof r === 'object' && r.error) return showToast(`The library could not be exported: ${r.error}`);
  showToast('Library exported');
  return undefined;
}

// Where the host has no save dialog to offer, the web engine's download.
function downloadBackup(text) {
  const blob = new Blob([text], { type: 'application/json' });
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

// The desktop's open dialog, showing backup files only; the host reads the
// chosen one (the page never names a path itself).
export async function pickAndImportLibrary() {
  if (!isBound('openTextFile')) return pickWithEngine();
  const r = await goJson('openTextFile', 'Import Library', 'Library backups', '*.json');
  if (r === '' || r === null) return undefined;
  if (r && r.error) return showToast(NOT_A_BACKUP);
  return importLibraryText(r.text);
}

function pickWithEngine() {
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

const NOT_A_BACKUP = 'This file is not a library backup';

export async function importLibraryFile(file) {
  let text;
  try {
    text = await file.text();
  } catch {
    showToast(NOT_A_BACKUP);
    return;
  }
  await importLibraryText(text);
}

async function importLibraryText(text) {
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
