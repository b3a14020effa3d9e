// What can be done to a whole playlist from its header, its card and the
// sidebar: rename, export as M3U through the host's file chooser, delete.
import { S } from '../core/state.js';
import { go, goJson } from '../core/bridge.js';
import { showToast } from '../core/toasts.js';
import { openConfirmModal } from '../core/dialog-frame.js';
import { buildMenu, showPlaced, onPick } from '../core/menu-frame.js';
import { placeAtPoint } from '../core/menu-place.js';
import { renders } from '../core/renders.js';
import { showPlaylistList } from '../core/navigation.js';
import { dropPlaylist } from '../library/media-list.js';
import { openRenamePlaylistModal } from './playlist-dialogs.js';

export function askDeletePlaylist(p) {
  openConfirmModal('Delete playlist', `Delete "${p.name}"? This cannot be undone.`, 'Delete', () => {
    go('deletePlaylist', p.id).catch(() => {});
    dropPlaylist(p.id);
    if (S.view === 'playlists' && S.selectedPlaylistId === p.id) showPlaylistList();
    else {
      renders.sidebar();
      if (S.view === 'playlists') renders.content();
    }
    showToast('Playlist deleted');
  });
}

export async function exportPlaylist(p) {
  const r = await goJson('savePlaylistM3U', p.id, p.name);
  if (!r || r.cancelled) return;
  if (r.error) showToast(`Export failed: ${r.error}`);
  else showToast('Playlist exported');
}

function items() {
  return [
    { value: 'rename', label: 'Rename', icon: 'pencil' },
    { value: 'export', label: 'Export as M3U', icon: 'upload' },
    { value: 'delete', label: 'Delete', icon: 'trash', danger: true },
  ];
}

export function showPlaylistMenu(x, y, id, anchor = null) {
  const p = S.playlists.find((l) => l.id === id);
  if (!p) return;
  const menu = buildMenu(items(), 'playlist-menu');
  onPick(menu, (el) => {
    const action = el.dataset.value;
    if (action === 'rename') openRenamePlaylistModal(p.id, p.name);
    else if (action === 'export') exportPlaylist(p);
    else if (action === 'delete') askDeletePlaylist(p);
  });
  showPlaced(menu, (size, view) => placeAtPoint(x, y, size, view), anchor);
}
