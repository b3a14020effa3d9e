// The menus, dialogs, shortcuts, drag and drop and backup functions as page
// globals, and the page-wide listeners they need.
import { showMediaMenu, handleMenuAction } from '../dialogs/entry-menu.js';
import { closeMenus, wireMenuClosing } from '../core/menu-frame.js';
import { openSettingDropdown, showSpeedMenu, showSleepMenu } from '../bar/dropdowns.js';
import { modalOverlay, openConfirmModal, closeAllDialogs } from '../core/dialog-frame.js';
import {
  openNewPlaylistModal, openRenamePlaylistModal, openAddToPlaylistModal,
} from '../dialogs/playlist-dialogs.js';
import { openPropertiesModal } from '../dialogs/properties-dialog.js';
import { openSettingsModal } from '../dialogs/settings-dialog.js';
import { checkUpdateCallback } from '../desktop/update-check.js';
import { toggleShortcuts, wireShortcuts } from '../dialogs/shortcuts.js';
import { handleDroppedFiles, wireDragDrop } from '../desktop/dragdrop.js';
import { exportLibrary, importLibraryFile } from '../dialogs/backup.js';
import { rankList } from '../views/stats-view.js';
import { wireToastPlacement } from '../core/toasts.js';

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
