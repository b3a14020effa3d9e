// The settings dialog's list of library folders: every folder the user has
// scanned (watched while the player runs), each with a remove button.
// Removing a folder stops watching it; its entries stay in the library.
import { goJson, isBound } from '../core/bridge.js';
import { escapeHtml } from '../core/format.js';
import { showToast } from '../core/toasts.js';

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
    const folder = row.dataset.folder;
    await goJson('removeLibraryFolder', folder);
    await fill(box);
    const undo = isBound('restoreLibraryFolder') ? {
      label: 'Undo',
      run: async () => {
        const r = await goJson('restoreLibraryFolder', folder);
        if (!r || !r.ok) showToast('The folder could not be put back');
        if (box.isConnected) await fill(box);
      },
    } : null;
    showToast('Folder removed from the library folders', { ms: undo ? 8000 : 3000, action: undo });
  });
  fill(box);
  return box;
}
