// The three playlist dialogs: new, rename, add an entry to one.
import { S } from '../core/state.js';
import { go, goJson } from '../core/bridge.js';
import { escapeHtml as esc, countText } from '../core/format.js';
import { renders } from '../core/renders.js';
import { showToast } from '../core/toasts.js';
import { reloadPlaylists, reloadPlaylistsAndRender } from '../library/intake.js';
import { selectPlaylist } from '../core/navigation.js';
import {
  modalOverlay, closeDialog, dialogShell, onEnter, openConfirmModal,
} from '../core/dialog-frame.js';

const nameOf = (input) => input.value.trim() || 'New Playlist';

function buttons(okLabel) {
  return `<button class="btn cancel-btn">Cancel</button><button class="btn btn-primary ok-btn">${esc(okLabel)}</button>`;
}

function nameForm(label, placeholder, value = '') {
  return `<label class="field-label">${esc(label)}<input class="text-field" type="text" maxlength="200" placeholder="${esc(placeholder)}" value="${esc(value)}"></label>`;
}

function wireForm(overlay, submit) {
  const input = overlay.querySelector('.text-field');
  overlay.querySelector('.cancel-btn').addEventListener('click', () => closeDialog(overlay));
  overlay.querySelector('.ok-btn').addEventListener('click', submit);
  onEnter(input, submit);
  input.focus();
  return input;
}

export function openNewPlaylistModal() {
  const overlay = modalOverlay(dialogShell('New Playlist', nameForm('Playlist name', 'My Playlist'),
    { footer: buttons('Create') }), null, 'small');
  let busy = false;
  const input = wireForm(overlay, async () => {
    if (busy) return;
    busy = true;
    const r = await goJson('createPlaylist', nameOf(input));
    busy = false;
    if (r && r.error) {
      showToast(r.error);
      return;
    }
    closeDialog(overlay);
    if (r && r.id !== undefined) {
      await reloadPlaylists();
      selectPlaylist(r.id);
      showToast('Playlist created');
    }
  });
}

export function openRenamePlaylistModal(id, currentName) {
  const overlay = modalOverlay(dialogShell('Rename Playlist', nameForm('New name', '', currentName),
    { footer: buttons('Save') }), null, 'small');
  const input = wireForm(overlay, () => {
    const name = input.value.trim();
    closeDialog(overlay);
    if (!name) return;
    go('renamePlaylist', id, name).catch(() => {});
    const p = S.playlists.find((x) => x.id === id);
    if (p) p.name = name;
    renders.sidebar();
    renders.content();
    showToast('Playlist renamed');
  });
  input.select();
}

function choiceList() {
  if (!S.playlists.length) return '<div class="pl-none">No playlists yet. Create one below.</div>';
  return S.playlists.map((p) => `<button class="pl-choice" data-playlist="${Number(p.id)}">`
    + `<span class="pl-name">${esc(p.name)}</span><span class="pl-count">${countText(Number(p.tracks) || 0, 'track')}</span></button>`).join('');
}

async function addAndRefresh(playlistId, entryId) {
  const r = await goJson('addToPlaylist', playlistId, entryId);
  if (!r || !r.ok) return false;
  await reloadPlaylistsAndRender();
  return true;
}

export function openAddToPlaylistModal(entryId) {
  const body = `<div class="pl-choices">${choiceList()}</div><div class="modal-divider"></div>`
    + '<div class="pl-create"><input class="text-field" type="text" maxlength="200" placeholder="New playlist name">'
    + '<button class="btn btn-primary create-add">Create &amp; Add</button></div>';
  const overlay = modalOverlay(dialogShell('Add to playlist', body), null, 'small');
  const add = async (playlistId) => {
    if (await addAndRefresh(playlistId, entryId)) {
      showToast('Added to playlist');
      closeDialog(overlay);
    } else showToast('Failed to add to playlist');
  };
  for (const b of overlay.querySelectorAll('.pl-choice')) {
    b.addEventListener('click', () => {
      const p = S.playlists.find((l) => l.id === Number(b.dataset.playlist));
      if (!p) return undefined;
      // A second copy is allowed, but only when the user says so.
      if ((p.trackIds || []).includes(entryId)) {
        return openConfirmModal('Add to playlist', `Already in '${p.name}' — add again?`, 'Add again', () => add(p.id));
      }
      return add(p.id);
    });
  }
  const input = overlay.querySelector('.text-field');
  const create = async () => {
    const r = await goJson('createPlaylist', nameOf(input));
    if (r && r.error) return showToast(r.error);
    if (!r || r.id === undefined) return undefined;
    if (await addAndRefresh(r.id, entryId)) {
      showToast('Playlist created and track added');
      closeDialog(overlay);
    } else {
      await reloadPlaylistsAndRender();
      showToast('Failed to add to playlist');
    }
    return undefined;
  };
  overlay.querySelector('.create-add').addEventListener('click', create);
  onEnter(input, create);
}
