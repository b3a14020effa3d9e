// The top bar's buttons and the search box.
import { S } from '../core/state.js';
import { svgIcon, listIcon } from '../core/icons.js';
import { renders } from '../core/renders.js';
import { setSearchQuery } from '../core/navigation.js';
import { on as onEvent } from '../core/events.js';
import { openSettingsModal } from '../dialogs/settings-dialog.js';
import { toggleShortcuts } from '../dialogs/shortcuts.js';
import { saveSettingsDebounced, setSetting } from '../core/settings-save.js';
import { addFile, addFolder } from '../library/intake.js';
import { prepareSearch } from '../library/view-data.js';

export function drawLayoutButton() {
  const b = document.getElementById('layout-btn');
  if (!b) return;
  const grid = S.settings?.layout !== 'list';
  b.innerHTML = grid ? svgIcon('library', 18) : listIcon(18);
  b.title = grid ? 'Switch to list' : 'Switch to grid';
  b.setAttribute('aria-label', b.title);
}

function toggleLayout() {
  setSetting('layout', S.settings.layout === 'list' ? 'grid' : 'list');
  drawLayoutButton();
  saveSettingsDebounced();
  renders.content();
}

export function wireTopBar() {
  onEvent('layout-changed', drawLayoutButton);
  const on = (id, fn) => document.getElementById(id)?.addEventListener('click', fn);
  on('add-file-btn', addFile);
  on('add-folder-btn', addFolder);
  on('settings-btn', openSettingsModal);
  on('shortcuts-btn', toggleShortcuts);
  on('layout-btn', toggleLayout);
  const search = document.getElementById('search-input');
  search?.addEventListener('input', () => {
    setSearchQuery(search.value);
  });
  search?.addEventListener('focus', () => prepareSearch(S.view));
}
