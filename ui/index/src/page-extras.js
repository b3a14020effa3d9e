// The menus, dialogs, shortcuts, drag and drop and backup functions as page
// globals, and the page-wide listeners they need.
import { showMediaMenu, handleMenuAction } from './entry-menu.js';
import { closeMenus, wireMenuClosing } from './menu-frame.js';
import { openSettingDropdown, showSpeedMenu, showSleepMenu } from './dropdowns.js';
import { modalOverlay, openConfirmModal, closeAllDialogs } from './dialogs.js';
import {
  openNewPlaylistModal, openRenamePlaylistModal, openAddToPlaylistModal,
} from './playlist-dialogs.js';
import { openPropertiesModal } from './properties-dialog.js';
import { openSettingsModal } from './settings-dialog.js';
import { checkUpdateCallback } from './update-check.js';
import { toggleShortcuts, wireShortcuts } from './shortcuts.js';
import { handleDroppedFiles, wireDragDrop } from './dragdrop.js';
import { exportLibrary, importLibraryFile } from './backup.js';
import { rankList } from './stats-view.js';
import { wireToastPlacement } from './toasts.js';

export function exportExtras(w) {
  Object.assign(w, {
    showMediaMenu, handleMenuAction, closeMenus, openSettingDropdown, showSpeedMenu, showSleepMenu,
    modalOverlay, openConfirmModal, closeAllDialogs, openNewPlaylistModal, openRenamePlaylistModal,
    openAddToPlaylistModal, openPropertiesModal, openSettingsModal, toggleShortcuts,
    handleDroppedFiles, exportLibrary, importLibraryFile, rankList,
  });
  w.checkUpdateCallback = checkUpdateCallback;
}

export function wireExtras() {
  wireMenuClosing();
  wireShortcuts();
  wireDragDrop();
  wireToastPlacement();
}
