// The top bar's buttons and the search box.
import { S } from './state.js';
import { svgIcon, listIcon } from './icons.js';
import { renders } from './renders.js';
import { openSettingsModal } from './settings-dialog.js';
import { toggleShortcuts } from './shortcuts.js';
import { saveSettingsDebounced } from './settings-save.js';
import { addFile, addFolder } from './intake.js';
import { prepareSearch } from './view-data.js';

export function drawLayoutButton() {
  const b = document.getElementById('layout-btn');
  if (!b) return;
  const grid = S.settings?.layout !== 'list';
  b.innerHTML = grid ? svgIcon('library', 18) : listIcon(18);
  b.title = grid ? 'Switch to list' : 'Switch to grid';
  b.setAttribute('aria-label', b.title);
}

function toggleLayout() {
  S.settings.layout = S.settings.layout === 'list' ? 'grid' : 'list';
  drawLayoutButton();
  saveSettingsDebounced();
  renders.content();
}

export function wireTopBar() {
  const on = (id, fn) => document.getElementById(id)?.addEventListener('click', fn);
  on('add-file-btn', addFile);
  on('add-folder-btn', addFolder);
  on('settings-btn', openSettingsModal);
  on('shortcuts-btn', toggleShortcuts);
  on('layout-btn', toggleLayout);
  const search = document.getElementById('search-input');
  search?.addEventListener('input', () => {
    S.searchQuery = search.value;
    renders.content();
  });
  search?.addEventListener('focus', () => prepareSearch(S.view));
}
