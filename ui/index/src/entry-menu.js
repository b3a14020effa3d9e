// The menu of one library entry (right-click on a card or row, or its
// three-dot button) and what its items do.
import { S, mediaById } from './state.js';
import { go } from './bridge.js';
import { renders } from './renders.js';
import { showToast } from './toasts.js';
import { playMedia } from './playback.js';
import { addToQueue, removeFromQueue } from './queue.js';
import { getVisibleContextIds } from './handlers.js';
import { toggleFavoriteEntry } from './favorites.js';
import { buildMenu, showPlaced, onPick } from './menu-frame.js';
import { placeAtPoint } from './menu-place.js';
import { openAddToPlaylistModal } from './playlist-dialogs.js';
import { openPropertiesModal } from './properties-dialog.js';
import { noteRemoved } from './library-load.js';

function items(m) {
  return [
    { value: 'play', label: 'Play', icon: 'play' },
    { value: 'favorite', label: m.favorite ? 'Unfavorite' : 'Favorite', icon: 'heart' },
    { value: 'addqueue', label: 'Add to queue', icon: 'queue' },
    { value: 'addplaylist', label: 'Add to playlist', icon: 'playlist' },
    { value: 'properties', label: 'Properties', icon: 'info' },
    { value: 'explorer', label: 'Show in Explorer', icon: 'library' },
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

function removeEverywhere(id) {
  go('removeFromLibrary', id).catch(() => {});
  S.media = S.media.filter((m) => m.id !== id);
  noteRemoved(id);
  for (let i = S.queue.length - 1; i >= 0; i--) {
    if (S.queue[i] === id) removeFromQueue(i);
  }
  renders.content();
  renders.sidebar();
  showToast('Removed from library');
}

export async function handleMenuAction(action, id) {
  const m = mediaById(id);
  if (!m) return;
  switch (action) {
    case 'play': return playMedia(id, getVisibleContextIds());
    case 'favorite': {
      const fav = await toggleFavoriteEntry(id);
      if (fav !== null) showToast(fav ? 'Added to favorites' : 'Removed from favorites');
      return undefined;
    }
    case 'addqueue': return addToQueue(id);
    case 'addplaylist': return openAddToPlaylistModal(id);
    case 'properties': return openPropertiesModal(id);
    case 'explorer': return go('showInExplorer', m.filePath).catch(() => {});
    case 'remove': return removeEverywhere(id);
    default: return undefined;
  }
}
