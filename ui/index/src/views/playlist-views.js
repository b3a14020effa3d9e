// The playlist list and one playlist's tracks with rename, delete, play
// all and removing a track.
import { S, currentId, mediaIndex } from '../core/state.js';
import { go } from '../core/bridge.js';
import {
  escapeHtml as esc, formatTime, countText,
} from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { renders } from '../core/renders.js';
import { showToast } from '../core/toasts.js';
import { playMedia } from '../playback/playback.js';
import { reloadPlaylistsAndRender } from '../library/intake.js';
import { selectPlaylist, showPlaylistList } from '../core/navigation.js';
import { listHeaderMarkup, emptyStateMarkup, playMark } from '../library/cards.js';
import { availabilityClass } from '../library/entry-availability.js';
import { openConfirmModal } from '../core/dialog-frame.js';
import { openNewPlaylistModal, openRenamePlaylistModal } from '../dialogs/playlist-dialogs.js';
import {
  headerMarkup, backButton, actionButton, groupCardMarkup,
} from './view-parts.js';
import { dropPlaylist } from '../library/media-list.js';

function drawList(body) {
  const lists = S.playlists;
  body.innerHTML = headerMarkup('playlist', 'Playlists', countText(lists.length, 'playlist'),
    actionButton('New Playlist', 'new-pl', 'plus', 'btn-primary'))
    + (lists.length
      ? `<div class="group-grid">${lists.map((p, i) => {
        const n = Number(p.tracks) || 0;
        return groupCardMarkup(i, p.name, countText(n, 'track'), 'playlist', null, n > 0 ? countText(n, 'track') : '');
      }).join('')}</div>`
      : emptyStateMarkup('playlist', 'No playlists yet', 'Create a playlist to organize your music'));
  body.querySelector('.new-pl').addEventListener('click', openNewPlaylistModal);
  body.querySelector('.group-grid')?.addEventListener('click', (ev) => {
    const card = ev.target.closest('.group-card');
    if (card) selectPlaylist(lists[Number(card.dataset.index)].id);
  });
}

function trackRow(m, n, cur) {
  const mark = (cur === m.id ? ' is-current' : '') + availabilityClass(m.id);
  return `<div class="media-row${mark}" data-id="${Number(m.id)}">`
    + `<div class="row-num"><span class="num">${n}</span></div>`
    + `<div class="row-title">${svgIcon('music', 13)}<span class="t" title="${esc(m.title)}">${esc(m.title)}</span></div>`
    + `<div class="row-artist">${esc(m.artist)}</div><div class="row-dur">${formatTime(m.duration)}</div>`
    + `<div class="row-plays">${playMark(m)}</div>`
    + `<div class="row-menu"><button class="row-remove" title="Remove from playlist">${svgIcon('trash', 15)}</button></div></div>`;
}

function askDelete(p) {
  openConfirmModal('Delete playlist', `Delete "${p.name}"? This cannot be undone.`, 'Delete', () => {
    go('deletePlaylist', p.id).catch(() => {});
    dropPlaylist(p.id);
    showPlaylistList();
    showToast('Playlist deleted');
  });
}

function drawDetail(body, id) {
  const p = S.playlists.find((x) => x.id === id);
  if (!p) {
    body.innerHTML = backButton('← All Playlists', 'back-all') + emptyStateMarkup('playlist', 'Playlist not found', '');
    body.querySelector('.back-all').addEventListener('click', showPlaylistList);
    return;
  }
  const index = mediaIndex();
  const tracks = (p.trackIds || []).map((t) => index.get(t)).filter(Boolean);
  const ids = tracks.map((m) => m.id);
  const total = tracks.reduce((s, m) => s + (Number(m.duration) || 0), 0);
  const actions = actionButton('Rename', 'pl-rename', 'pencil')
    + actionButton('Delete', 'pl-delete', 'trash', 'btn-danger-text')
    + (tracks.length ? actionButton('Play All', 'play-all', 'play', 'btn-primary') : '');
  const cur = currentId();
  body.innerHTML = headerMarkup('playlist', p.name, `${countText(tracks.length, 'track')} · ${formatTime(total)}`,
    actions, backButton('← All Playlists', 'back-all'))
    + (tracks.length
      ? `${listHeaderMarkup()}<div class="media-list">${tracks.map((m, i) => trackRow(m, i + 1, cur)).join('')}</div>`
      : emptyStateMarkup('playlist', 'This playlist is empty', 'Add tracks from your library using the menu on each song'));
  const on = (sel, fn) => body.querySelector(sel)?.addEventListener('click', fn);
  on('.back-all', showPlaylistList);
  on('.pl-rename', () => openRenamePlaylistModal(p.id, p.name));
  on('.pl-delete', () => askDelete(p));
  on('.play-all', () => playMedia(ids[0], ids));
  for (const row of body.querySelectorAll('.media-row')) {
    const entry = Number(row.dataset.id);
    row.querySelector('.row-remove').addEventListener('click', async (ev) => {
      ev.stopPropagation();
      go('removeFromPlaylist', p.id, entry).catch(() => {});
      showToast('Removed from playlist');
      await reloadPlaylistsAndRender();
    });
  }
}

export function renderPlaylistsView(body) {
  if (S.selectedPlaylistId === null || S.selectedPlaylistId === undefined) drawList(body);
  else drawDetail(body, S.selectedPlaylistId);
}
