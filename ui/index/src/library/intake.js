// Adding files and folders, reloading from the host, and thumbnails that
// the host announces while the page runs.
import { S } from '../core/state.js';
import { goJson } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { emit } from '../core/events.js';
import { showToast } from '../core/toasts.js';
import { fileHttpUrl } from '../core/media-url.js';
import { markThumbReady } from './cards.js';
import { loadWholeLibrary } from './library-load.js';
import { setPlaylists } from './media-list.js';

export async function reloadLibrary() {
  await loadWholeLibrary();
  const pls = await goJson('getPlaylists');
  setPlaylists(pls);
  renders.sidebar();
  renders.content();
}

export async function reloadPlaylists() {
  const pls = await goJson('getPlaylists');
  setPlaylists(pls);
}

export async function reloadPlaylistsAndRender() {
  await reloadPlaylists();
  renders.sidebar();
  renders.content();
}

export async function addFile() {
  const path = await goJson('openFile');
  if (!path) return;
  // The new entry arrives through onLibraryDelta.
  showToast('File added to library');
}

export async function addFolder() {
  const folder = await goJson('openFolder');
  if (!folder) return;
  showToast('Scanning folder...');
  goJson('scanLibrary', folder);
}

export async function scanLibraryCallback(count, error) {
  if (error) {
    showToast(`Error: ${error}`);
    return;
  }
  // The new entries arrived through onLibraryDelta before this call.
  const n = Number(count) || 0;
  showToast(`${n} ${n === 1 ? 'file' : 'files'} added`);
}

export function onThumbnailReady(sourcePath, thumbPath) {
  markThumbReady(thumbPath);
  for (const m of S.media) if (m.filePath === sourcePath) m.thumbnail = thumbPath;
  const url = fileHttpUrl(thumbPath);
  for (const el of document.querySelectorAll(`[data-path="${CSS.escape(sourcePath)}"]`)) {
    if (el.dataset.path !== sourcePath) continue;
    if (el.tagName === 'IMG') {
      el.src = url;
      el.dataset.thumb = thumbPath;
      continue;
    }
    const img = document.createElement('img');
    img.className = 'thumb-img';
    img.src = url;
    img.alt = '';
    img.draggable = false;
    img.dataset.path = sourcePath;
    img.dataset.thumb = thumbPath;
    el.replaceChildren(img);
    el.removeAttribute('data-path');
    el.classList.add('has-thumb');
  }
  emit('now-playing-changed');
}
