// The sidebar: browse views with counts, organise views, playlists.
import { S } from '../core/state.js';
import { escapeHtml as esc } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { t } from '../core/i18n.js';
import { openNewPlaylistModal } from '../dialogs/playlist-dialogs.js';
import { showPlaylistMenu } from '../dialogs/playlist-actions.js';
import { setView, selectPlaylist } from '../core/navigation.js';
import { memoOnLibrary } from '../library/collection-memo.js';

const BROWSE = [
  ['library', 'library', 'library'],
  ['nowplaying', 'nowPlaying', 'nowplaying'],
  ['music', 'music', 'music'],
  ['video', 'video', 'video'],
  ['recent', 'recent', 'recent'],
  ['favorites', 'favorites', 'heart'],
  ['mostplayed', 'mostPlayed', 'trending'],
  ['stats', 'stats', 'chart'],
];
const ORGANIZE = [
  ['artists', 'artists', 'artists'],
  ['albums', 'albums', 'albums'],
  ['genres', 'genres', 'genres'],
];

// The badges, counted once per library change rather than on every view
// switch (a pass over a large library costs milliseconds each time).
function counts() {
  return memoOnLibrary('nav-counts', countEntries);
}

function countEntries() {
  let audio = 0;
  let video = 0;
  let fav = 0;
  for (const m of S.media) {
    if (m.mediaType === 'video') video++;
    else audio++;
    if (m.favorite) fav++;
  }
  const all = S.media.length;
  return { library: all, music: audio, video, recent: all, favorites: fav };
}

function item(key, labelKey, icon, active, badge) {
  const b = badge > 0 ? `<span class="nav-badge">${badge}</span>` : '';
  const label = esc(t(labelKey));
  return `<button class="nav-item${active ? ' active' : ''}" data-view="${key}" title="${label}">`
    + `<span class="nav-icon">${svgIcon(icon, 18)}</span><span class="nav-label">${label}</span>${b}</button>`;
}

function playlistItem(p) {
  const active = S.view === 'playlists' && S.selectedPlaylistId === p.id;
  const name = esc(p.name);
  return `<button class="nav-item${active ? ' active' : ''}" data-playlist="${Number(p.id)}" title="${name}">`
    + `<span class="nav-icon">${svgIcon('playlist', 18)}</span><span class="nav-label ellipsis">${name}</span>`
    + `<span class="nav-badge always">${Number(p.tracks) || 0}</span></button>`;
}

export function renderSidebar() {
  const box = document.getElementById('sidebar');
  if (!box) return;
  const c = counts();
  const noPlaylist = S.selectedPlaylistId === null;
  let html = '<div class="nav-section"><div class="nav-title">Browse</div>';
  for (const [key, label, icon] of BROWSE) {
    html += item(key, label, icon, S.view === key && noPlaylist, c[key] || 0);
  }
  html += '</div><div class="nav-section"><div class="nav-title">Organize</div>';
  for (const [key, label, icon] of ORGANIZE) html += item(key, label, icon, S.view === key, 0);
  html += '</div><div class="nav-section"><div class="nav-title">Playlists</div>';
  html += `<button class="nav-item nav-new" data-action="new-playlist" title="New Playlist"><span class="nav-icon">${svgIcon('plus', 18)}</span><span class="nav-label">New Playlist</span></button>`;
  if (!S.playlists.length) html += '<div class="nav-empty">No playlists yet</div>';
  for (const p of S.playlists) html += playlistItem(p);
  html += '</div>';
  box.innerHTML = html;
}

// One delegated listener for the whole sidebar, installed at start-up.
export function wireSidebar() {
  const box = document.getElementById('sidebar');
  box.addEventListener('click', (ev) => {
    const el = ev.target.closest('.nav-item');
    if (!el) return;
    if (el.dataset.view) setView(el.dataset.view);
    else if (el.dataset.playlist) selectPlaylist(Number(el.dataset.playlist));
    else if (el.dataset.action === 'new-playlist') openNewPlaylistModal();
  });
  box.addEventListener('contextmenu', (ev) => {
    const el = ev.target.closest('.nav-item[data-playlist]');
    if (!el) return;
    ev.preventDefault();
    showPlaylistMenu(ev.clientX, ev.clientY, Number(el.dataset.playlist), el);
  });
}
