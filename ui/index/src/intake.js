// Adding files and folders, reloading from the host, and thumbnails that
// the host announces while the page runs.
import { S } from './state.js';
import { goJson } from './bridge.js';
import { renders } from './renders.js';
import { later } from './seams.js';
import { showToast } from './toasts.js';
import { fileHttpUrl } from './media-url.js';
import { mediaIndex } from './state.js';
import { mediaVersion } from './media-version.js';

export async function reloadLibrary() {
  const lib = await goJson('getLibrary');
  S.media = Array.isArray(lib) ? lib : [];
  const pls = await goJson('getPlaylists');
  S.playlists = Array.isArray(pls) ? pls : [];
  renders.sidebar();
  renders.content();
}

export async function reloadPlaylists() {
  const pls = await goJson('getPlaylists');
  S.playlists = Array.isArray(pls) ? pls : [];
}

export async function reloadPlaylistsAndRender() {
  await reloadPlaylists();
  renders.sidebar();
  renders.content();
}

export async function addFile() {
  const path = await goJson('openFile');
  if (!path) return;
  // The new entry arrives through onEntriesUpdated.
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
  // The new entries arrived through onEntriesUpdated before this call.
  const n = Number(count) || 0;
  showToast(`${n} ${n === 1 ? 'file' : 'files'} added`);
}

// Entries the host sends again or for the first time (a probe, a scan, tags
// read in the background): merged by id into the page's copy. A known entry
// is updated in place, so every list and lookup that holds it sees the new
// fields; the views re-render where they are, keeping the scroll position.
export function onEntriesUpdated(entries) {
  if (!Array.isArray(entries) || entries.length === 0) return;
  const known = mediaIndex();
  let changed = false;
  for (const e of entries) {
    if (!e || typeof e.id !== 'number') continue;
    const m = known.get(e.id);
    if (m) Object.assign(m, e);
    else S.media.push(e);
    changed = true;
  }
  if (!changed) return;
  mediaVersion.entries++;
  const scroller = document.querySelector('#content-area .content-body');
  const top = scroller ? scroller.scrollTop : 0;
  renders.sidebar();
  renders.content();
  renders.bar();
  const after = document.querySelector('#content-area .content-body');
  if (after) after.scrollTop = top;
}

export function onThumbnailReady(sourcePath, thumbPath) {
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
  if (S.fsVizOpen) later.renderFsViz();
}
