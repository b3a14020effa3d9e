// The content area: one view at a time, rebuilt whole on each render.
import { S, currentId } from './state.js';
import { escapeHtml as esc } from './format.js';
import { svgIcon } from './icons.js';
import { renders } from './renders.js';
import { later } from './seams.js';
import { playMedia } from './playback.js';
import { continueListening } from './library-order.js';
import { LIST_VIEWS, viewItems } from './view-data.js';
import { drawBatched, stopBatchWatcher } from './batch.js';
import { attachMediaHandlers } from './handlers.js';
import {
  listHeaderMarkup, quickCardMarkup, emptyStateMarkup,
} from './cards.js';

const area = () => document.getElementById('content-area');

function currentMark() {
  const id = currentId();
  return id === undefined ? null : { id, playing: S.isPlaying };
}

function headerMarkup(icon, title, subtitle, actions = '') {
  const sub = subtitle ? `<div class="view-sub"><bdi>${esc(subtitle)}</bdi></div>` : '';
  return `<div class="view-header"><div class="view-icon">${svgIcon(icon, 20)}</div>`
    + `<div class="view-titles"><h2 class="view-title"><bdi>${esc(title)}</bdi></h2>${sub}</div>`
    + `<div class="view-actions">${actions}</div></div>`;
}

function emptyEntries() {
  if (S.searchQuery) {
    return emptyStateMarkup('library', 'No results', `No tracks match "${S.searchQuery}"`);
  }
  return emptyStateMarkup('library', 'Your library is empty',
    'Add media files using "Add File" or "Add folder" to start playing');
}

function continueRowMarkup() {
  const items = continueListening(S.media);
  if (!items.length) return '';
  return '<div class="continue-block"><h3 class="section-heading">Continue Listening</h3>'
    + `<div class="quick-row">${items.map(quickCardMarkup).join('')}</div></div>`;
}

// Collection views (artists, albums, genres, playlists, now playing,
// statistics) come from their own module; until then they show a header.
const OTHER_VIEWS = {
  nowplaying: ['nowplaying', 'Now Playing'],
  stats: ['chart', 'Library Stats'],
  artists: ['artists', 'Artists'],
  albums: ['albums', 'Albums'],
  genres: ['genres', 'Genres'],
  playlists: ['playlist', 'Playlists'],
};

function renderOtherView(box, view) {
  const [icon, title] = OTHER_VIEWS[view];
  const drawn = later.renderView ? later.renderView(view) : null;
  box.innerHTML = `<div class="content-body" id="content-body">${drawn ?? headerMarkup(icon, title, '')}</div>`;
  attachMediaHandlers(box);
}

function renderEntryView(box, view) {
  const spec = LIST_VIEWS[view];
  const title = spec ? spec.title : 'Media Library';
  const items = viewItems(spec ? view : 'library');
  const subtitle = spec ? `${items.length} ${spec.unit}` : '';
  const actions = items.length
    ? `<button class="btn btn-primary play-all">${svgIcon('play', 14)}<span>Play All</span></button>` : '';
  const grid = S.settings?.layout !== 'list';
  let body = headerMarkup(spec ? spec.icon : 'library', title, subtitle, actions);
  if (!items.length) {
    body += emptyEntries();
  } else {
    if (view === 'library' && !S.searchQuery) body += `<div id="continue-slot">${continueRowMarkup()}</div>`;
    if (!grid) body += listHeaderMarkup();
    body += `<div class="${grid ? 'media-grid' : 'media-list'}" id="media-holder"></div>`;
  }
  box.innerHTML = `<div class="content-body" id="content-body">${body}</div>`;
  const playAll = box.querySelector('.play-all');
  if (playAll) {
    playAll.addEventListener('click', () => playMedia(items[0].id, items.map((m) => m.id)));
  }
  if (!items.length) return;
  const holder = box.querySelector('#media-holder');
  const scroller = box.querySelector('#content-body');
  // Reading the body's size lays the new markup out at once, so the first
  // batch is drawn in the same task, without an empty frame in between.
  drawBatched(scroller, holder, items, grid, currentMark());
  attachMediaHandlers(box.querySelector('#continue-slot'));
}

export function renderContent() {
  const box = area();
  if (!box) return;
  stopBatchWatcher();
  if (OTHER_VIEWS[S.view]) renderOtherView(box, S.view);
  else renderEntryView(box, S.view);
}

// Refreshes just the "Continue Listening" row after a play was recorded, so
// the list below keeps its scroll position and drawn batches.
export function renderContinueRow() {
  const slot = document.getElementById('continue-slot');
  if (!slot) return;
  slot.innerHTML = continueRowMarkup();
  attachMediaHandlers(slot);
}

// Moves the "playing" marks of cards and rows to the current entry.
export function updatePlayingMarks() {
  const box = area();
  if (!box) return;
  const id = currentId();
  for (const el of box.querySelectorAll('.is-current')) {
    if (Number(el.dataset.id) !== id) el.classList.remove('is-current', 'is-playing');
  }
  if (id === undefined) return;
  for (const el of box.querySelectorAll(`.media-card[data-id="${id}"], .media-row[data-id="${id}"]`)) {
    el.classList.add('is-current');
    el.classList.toggle('is-playing', S.isPlaying);
  }
}

function clearSearchBox() {
  S.searchQuery = '';
  const input = document.getElementById('search-input');
  if (input) input.value = '';
}

export function setView(view) {
  S.view = view;
  S.selectedPlaylistId = null;
  S.selectedArtist = null;
  S.selectedAlbum = null;
  S.selectedGenre = null;
  clearSearchBox();
  renders.sidebar();
  renders.content();
}

export function selectPlaylist(id) {
  S.view = 'playlists';
  S.selectedPlaylistId = id;
  clearSearchBox();
  renders.sidebar();
  renders.content();
}
