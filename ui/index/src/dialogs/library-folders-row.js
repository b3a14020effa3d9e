// The settings dialog's list of library folders: every folder the user has
// scanned (watched while the player runs), each with a remove button.
// Removing a folder stops watching it; its entries stay in the library.
import { goJson, isBound } from '../core/bridge.js';
import { escapeHtml } from '../core/format.js';

export function foldersMarkup(folders) {
  if (!folders.length) return '<div class="set-note library-folders-empty">No library folders yet</div>';
  return folders.map((f) => `<div class="set-row library-folder" data-folder="${escapeHtml(f)}">`
    + `<div class="set-note library-folder-path" title="${escapeHtml(f)}">${escapeHtml(f)}</div>`
    + '<div class="set-actions"><button class="btn library-folder-remove" type="button">Remove</button></div></div>').join('');
}

async function fill(box) {
  const list = isBound('getLibraryFolders') ? await goJson('getLibraryFolders') : [];
  box.querySelector('.library-folders-list').innerHTML = foldersMarkup(Array.isArray(list) ? list : []);
}

// An element for the settings dialog; it loads and keeps its own list.
export function libraryFoldersSection() {
  const box = document.createElement('div');
  box.className = 'library-folders';
  box.innerHTML = '<div class="set-row"><div class="set-label">Library folders'
    + '<div class="set-note">Scanned folders, kept in step while the player runs</div></div></div>'
    + '<div class="library-folders-list"></div>';
  box.addEventListener('click', async (e) => {
    const row = e.target.closest('.library-folder-remove')?.closest('.library-folder');
    if (!row) return;
    await goJson('removeLibraryFolder', row.dataset.folder);
    await fill(box);
  });
  fill(box);
  return box;
}
