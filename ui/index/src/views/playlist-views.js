// The playlist list and one playlist's tracks with rename, export, delete,
// play all, removing a track and reordering them by drag.
import { S, currentId, mediaIndex } from '../core/state.js';
import { goJson } from '../core/bridge.js';
import {
  escapeHtml as esc, formatTime, countText,
} from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { renders } from '../core/renders.js';
import { showToast } from '../core/toasts.js';
import { playMedia } from '../playback/playback.js';
import { reloadPlaylistsAndRender } from '../library/intake.js';
import { selectPlaylist, showPlaylistList } from '../core/navigation.js';
import { setPlaylists } from '../library/media-list.js';
import { moved } from '../playback/queue-order.js';
import { wireRowDrag } from './row-drag.js';
import { drawVirtualList } from './virtual-list.js';
import { listHeaderMarkup, emptyStateMarkup, rowDetailCells } from '../library/cards.js';
import { availabilityClass } from '../library/entry-availability.js';
import { openNewPlaylistModal, openRenamePlaylistModal } from '../dialogs/playlist-dialogs.js';
import { askDeletePlaylist, exportPlaylist, showPlaylistMenu } from '../dialogs/playlist-actions.js';
import {
  headerMarkup, backButton, actionButton, groupCardMarkup,
} from './view-parts.js';
import { searchMedia } from '../library/library-order.js';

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
  const grid = body.querySelector('.group-grid');
  grid?.addEventListener('click', (ev) => {
    const card = ev.target.closest('.group-card');
    if (card) selectPlaylist(lists[Number(card.dataset.index)].id);
  });
  grid?.addEventListener('contextmenu', (ev) => {
    const card = ev.target.closest('.group-card');
    if (!card) return;
    ev.preventDefault();
    showPlaylistMenu(ev.clientX, ev.clientY, lists[Number(card.dataset.index)].id, card);
  });
}

// `i`: the row's place in the list shown; `pos`: the track's place in the
// playlist as stored (tracks no longer in the library are not shown).
function trackRow(m, i, pos, cur) {
  const n = i + 1;
  const mark = (cur === m.id ? ' is-current' : '') + availabilityClass(m.id);
  return `<div class="media-row${mark}" data-id="${Number(m.id)}" data-index="${i}" data-pos="${pos}" draggable="true">`
    + `<div class="row-num"><span class="num">${n}</span></div>`
    + `<div class="row-title">${svgIcon('music', 13)}<span class="t" title="${esc(m.title)}">${esc(m.title)}</span></div>`
    + rowDetailCells(m)
    + `<div class="row-menu"><button class="row-remove" title="Remove from playlist">${svgIcon('trash', 15)}</button></div></div>`;
}

// The playlist's new order is shown at once and stored by the host.
async function reorder(p, order) {
  setPlaylists(S.playlists.map((l) => (l.id === p.id ? { ...l, trackIds: order } : l)));
  renders.content();
  const r = await goJson('reorderPlaylist', p.id, order);
  if (!r || !r.ok) showToast('Failed to reorder playlist');
  await reloadPlaylistsAndRender();
}

async function removeRow(p, pos) {
  const r = await goJson('removeFromPlaylistAt', p.id, pos);
  showToast(r && r.ok ? 'Removed from playlist' : 'Failed to remove from playlist');
  await reloadPlaylistsAndRender();
}

function drawDetail(body, id) {
  const p = S.playlists.find((x) => x.id === id);
  if (!p) {
    body.innerHTML = backButton('← All Playlists', 'back-all') + emptyStateMarkup('playlist', 'Playlist not found', '');
    body.querySelector('.back-all').addEventListener('click', showPlaylistList);
    return;
  }
  const index = mediaIndex();
  const stored = p.trackIds || [];
  let shown = [];
  stored.forEach((t, pos) => {
    const m = index.get(t);
    if (m) shown.push({ m, pos });
  });
  // The search box narrows the open playlist too; rows keep their stored
  // places, so removing and dragging still act on the right ones.
  if (S.searchQuery.trim()) {
    const hits = new Set(searchMedia(shown.map((r) => r.m), S.searchQuery));
    shown = shown.filter((r) => hits.has(r.m));
  }
  const tracks = shown.map((r) => r.m);
  const ids = tracks.map((m) => m.id);
  const total = tracks.reduce((s, m) => s + (Number(m.duration) || 0), 0);
  const actions = actionButton('Rename', 'pl-rename', 'pencil')
    + actionButton('Export as M3U', 'pl-export', 'upload')
    + actionButton('Delete', 'pl-delete', 'trash', 'btn-danger-text')
    + (tracks.length ? actionButton('Play All', 'play-all', 'play', 'btn-primary') : '');
  body.innerHTML = headerMarkup('playlist', p.name, `${countText(tracks.length, 'track')} · ${formatTime(total)}`,
    actions, backButton('← All Playlists', 'back-all'))
    + (tracks.length
      ? `${listHeaderMarkup()}<div class="media-list" id="media-holder"></div>`
      : emptyStateMarkup('playlist', 'This playlist is empty', 'Add tracks from your library using the menu on each song'));
  const on = (sel, fn) => body.querySelector(sel)?.addEventListener('click', fn);
  on('.back-all', showPlaylistList);
  on('.pl-rename', () => openRenamePlaylistModal(p.id, p.name));
  on('.pl-export', () => exportPlaylist(p));
  on('.pl-delete', () => askDeletePlaylist(p));
  on('.play-all', () => playMedia(ids[0], ids));
  const list = body.querySelector('.media-list');
  if (!list) return;
  // A long playlist is drawn a few screens at a time, as the library is.
  drawVirtualList(body, list, {
    count: shown.length,
    kind: 'list',
    markupAt: (i) => trackRow(shown[i].m, i, shown[i].pos, currentId()),
    idAt: (i) => shown[i].m.id,
  });
  list.addEventListener('click', (ev) => {
    const button = ev.target.closest('.row-remove');
    if (!button) return;
    ev.stopPropagation();
    removeRow(p, Number(button.closest('.media-row').dataset.pos));
  });
  // Rows are moved by their stored places, so tracks not shown keep theirs.
  wireRowDrag(list, '.media-row', (from, to) => {
    reorder(p, moved(stored, shown[from].pos, shown[to].pos));
  });
}

export function renderPlaylistsView(body) {
  if (S.selectedPlaylistId === null || S.selectedPlaylistId === undefined) drawList(body);
  else drawDetail(body, S.selectedPlaylistId);
}
