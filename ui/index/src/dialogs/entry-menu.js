// The menu of one library entry (right-click on a card or row, or its
// three-dot button) and what its items do.
import { S, mediaById } from '../core/state.js';
import { go } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { showToast } from '../core/toasts.js';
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
  dropEntry(id);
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
    case 'explorer': return go('showInExplorer', m.filePath).catch(() => {});
    case 'remove': return removeEverywhere(id);
    default: return undefined;
  }
}
