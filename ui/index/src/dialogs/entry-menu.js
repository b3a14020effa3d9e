// The menu of one library entry (right-click on a card or row, or its
// three-dot button) and what its items do.
import { S, mediaById } from '../core/state.js';
import { go, goJson, isBound } from '../core/bridge.js';
import { reloadLibrary } from '../library/intake.js';
import { renders } from '../core/renders.js';
import { showToast } from '../core/toasts.js';
import { folderOf } from '../core/format.js';
import { playMedia } from '../playback/playback.js';
import { addToQueue, playNext, removeFromQueue } from '../playback/queue.js';
import { visibleEntryIds } from '../core/navigation.js';
import { toggleFavoriteEntry } from '../library/favorites.js';
import { buildMenu, showPlaced, onPick } from '../core/menu-frame.js';
import { placeAtPoint } from '../core/menu-place.js';
import { openAddToPlaylistModal } from './playlist-dialogs.js';
import { openPropertiesModal } from './properties-dialog.js';
import { noteRemoved } from '../library/library-load.js';
import { dropEntry } from '../library/media-list.js';

function items(m) {
  return [
    { value: 'play', label: 'Play', icon: 'play' },
    { value: 'playnext', label: 'Play next', icon: 'next' },
    { value: 'favorite', label: m.favorite ? 'Unfavorite' : 'Favorite', icon: 'heart' },
    { value: 'addqueue', label: 'Add to queue', icon: 'queue' },
    { value: 'addplaylist', label: 'Add to playlist', icon: 'playlist' },
    { value: 'properties', label: 'Properties', icon: 'info' },
    { value: 'explorer', label: 'Show in folder', icon: 'library' },
    { value: 'remove', label: 'Remove from library', icon: 'trash', danger: true },
  ];
}

// `anchor`: the card or row the menu was opened from, if any.
export function showMediaMenu(x, y, id, anchor = null) {
  const m = mediaById(id);
  if (!m) return;
  const menu = buildMenu(items(m), 'entry-menu');
  menu.dataset.id = String(id);
  onPick(menu, (el) => handleMenuAction(el.dataset.value, id));
  showPlaced(menu, (size, view) => placeAtPoint(x, y, size, view), anchor);
}

// The host answers once the file manager has (or has not) taken the file.
async function showInFolder(path) {
  const r = await goJson('showInExplorer', path);
  if (r && r.ok === false) showToast('No file manager answered; the file is in ' + folderOf(path));
}

// Where the entry stood in each playlist, so Undo can put it back there.
function playlistPlaces(id) {
  const places = [];
  for (const p of S.playlists) {
    (p.trackIds || []).forEach((t, index) => {
      if (t === id) places.push({ playlistId: p.id, index });
    });
  }
  return places;
}

function removeEverywhere(id) {
  const m = mediaById(id);
  const record = m ? { ...m, playlistPlaces: playlistPlaces(id) } : null;
  go('removeFromLibrary', id).catch(() => {});
  dropEntry(id);
  noteRemoved(id);
  for (let i = S.queue.length - 1; i >= 0; i--) {
    if (S.queue[i] === id) removeFromQueue(i);
  }
  renders.content();
  renders.sidebar();
  const undo = record && isBound('restoreEntries') ? { label: 'Undo', run: () => undoRemoval([record]) } : null;
  showToast('Removed from library', { ms: undo ? 8000 : 3000, action: undo });
}

// The host puts the entries back as they were (plays, favourite, playlist
// places), without reading the files again.
export async function undoRemoval(records) {
  const r = await goJson('restoreEntries', JSON.stringify(records));
  await reloadLibrary();
  if (!r || r.error || !(r.restored > 0)) showToast('The removal could not be undone');
}

export async function handleMenuAction(action, id) {
  const m = mediaById(id);
  if (!m) return;
  switch (action) {
    case 'play': return playMedia(id, visibleEntryIds());
    case 'favorite': {
      const fav = await toggleFavoriteEntry(id);
      if (fav !== null) showToast(fav ? 'Added to favorites' : 'Removed from favorites');
      return undefined;
    }
    case 'playnext': return playNext(id);
    case 'addqueue': return addToQueue(id);
    case 'addplaylist': return openAddToPlaylistModal(id);
    case 'properties': return openPropertiesModal(id);
    case 'explorer': return showInFolder(m.filePath);
    case 'remove': return removeEverywhere(id);
    default: return undefined;
  }
}
