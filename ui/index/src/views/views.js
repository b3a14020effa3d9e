// The content area: one view at a time, its inside rebuilt on each render.
import { S, currentId } from '../core/state.js';
import { countText } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { renders } from '../core/renders.js';
import { on } from '../core/events.js';
import { setView } from '../core/navigation.js';
import { playMedia } from '../playback/playback.js';
import { continueListening } from '../library/library-order.js';
import { expectedTotal } from '../library/library-load.js';
import { LIST_VIEWS, viewItems } from '../library/view-data.js';
import { stopVirtualList, activeList } from './virtual-list.js';
import { drawEntries } from './entry-list.js';
import {
  listHeaderMarkup, quickCardMarkup, emptyStateMarkup,
} from '../library/cards.js';
import { headerMarkup } from './view-parts.js';
import { renderCollectionView } from './collection-views.js';
import { renderPlaylistsView } from './playlist-views.js';
import { renderNowPlayingView } from './nowplaying-view.js';
import { renderStatsView } from './stats-view.js';
import { drawPlayingMarks } from '../core/stepped-motion.js';

const area = () => document.getElementById('content-area');

// A view that is empty while the library is not says why in its own words.
const EMPTY_WITH_LIBRARY = {
  favorites: ['heart', 'No favorites yet', 'Mark tracks with the heart to find them here'],
  music: ['music', 'No music yet', 'Add audio files to see them here'],
  video: ['video', 'No videos yet', 'Add video files to see them here'],
  mostplayed: ['trending', 'Nothing played yet', 'Tracks you play show up here, most played first'],
};

function emptyEntries(view) {
  if (S.searchQuery) {
    return emptyStateMarkup('library', 'No results', `No tracks match "${S.searchQuery}"`);
  }
  if (S.media.length && EMPTY_WITH_LIBRARY[view]) return emptyStateMarkup(...EMPTY_WITH_LIBRARY[view]);
  return emptyStateMarkup('library', 'Your library is empty',
    'Add media files using "Add File" or "Add Folder" to start playing');
}

function continueRowMarkup() {
  const items = continueListening(S.media);
  if (!items.length) return '';
  return '<div class="continue-block"><h3 class="section-heading">Continue Listening</h3>'
    + `<div class="quick-row">${items.map(quickCardMarkup).join('')}</div></div>`;
}

// The grouped views draw themselves into the content body.
const OTHER_VIEWS = {
  nowplaying: renderNowPlayingView,
  stats: renderStatsView,
  artists: renderCollectionView,
  albums: renderCollectionView,
  genres: renderCollectionView,
  playlists: renderPlaylistsView,
};

// The content body is the area's scroller. Drawn again for the same entry
// view (a search keystroke, say), it keeps its element and only its inside
// is replaced: the engine then keeps the scroller's layer and repaints what
// changed, instead of building and painting a new layer for every key.
function fillContentBody(box, kind, markup) {
  const kept = box.firstElementChild;
  if (kept && kept.id === 'content-body' && kept.dataset.kind === kind && box.childElementCount === 1) {
    kept.innerHTML = markup;
    kept.scrollTop = 0;
  } else {
    box.innerHTML = `<div class="content-body" id="content-body" data-kind="${kind}">${markup}</div>`;
  }
}

function renderOtherView(box, view) {
  box.innerHTML = '<div class="content-body" id="content-body"></div>';
  OTHER_VIEWS[view](box.firstChild, view);
}

// Views whose order is the sort setting; "recent" and "most played" keep
// their own.
const SORTED_BY_SETTINGS = new Set(['library', 'music', 'video', 'favorites']);

function renderEntryView(box, view) {
  const spec = LIST_VIEWS[view];
  const title = spec ? spec.title : 'Media Library';
  const items = viewItems(spec ? view : 'library');
  // The whole library's places while only its first screen is in.
  const total = view === 'library' && !S.searchQuery ? Math.max(items.length, expectedTotal()) : items.length;
  const subtitle = spec ? countText(total, spec.unit) : '';
  const actions = items.length
    ? `<button class="btn btn-primary play-all">${svgIcon('play', 14)}<span>Play All</span></button>` : '';
  const grid = S.settings?.layout !== 'list';
  let body = headerMarkup(spec ? spec.icon : 'library', title, subtitle, actions);
  if (!items.length) {
    body += emptyEntries(view);
  } else {
    if (view === 'library' && !S.searchQuery) body += `<div id="continue-slot">${continueRowMarkup()}</div>`;
    if (!grid) body += listHeaderMarkup(SORTED_BY_SETTINGS.has(view) ? { field: S.settings?.sortField, dir: S.settings?.sortDir } : null);
    body += `<div class="${grid ? 'media-grid' : 'media-list'}" id="media-holder"></div>`;
  }
  fillContentBody(box, view, body);
  const playAll = box.querySelector('.play-all');
  if (playAll) {
    playAll.addEventListener('click', () => playMedia(items[0].id, items.map((m) => m.id)));
  }
  if (!items.length) return;
  const holder = box.querySelector('#media-holder');
  const scroller = box.querySelector('#content-body');
  // Reading the body's size lays the new markup out at once, so the first
  // rows are drawn in the same task, without an empty frame in between.
  drawEntries(scroller, holder, items, grid, total);
}

// Where each view was scrolled to when it was left, to come back there.
const placeOf = new Map();
let shownPlace = null;

function placeKey() {
  return [S.view, S.selectedPlaylistId, S.selectedArtist, S.selectedAlbum, S.selectedGenre, S.searchQuery]
    .map((v) => (v === null || v === undefined ? '' : String(v))).join('\u0000');
}

function rememberPlace(box) {
  const body = box.querySelector('#content-body');
  if (shownPlace !== null && body) placeOf.set(shownPlace, body.scrollTop);
}

export function renderContent() {
  const box = area();
  if (!box) return;
  const key = placeKey();
  const again = key === shownPlace;
  if (!again) rememberPlace(box);
  stopVirtualList();
  if (OTHER_VIEWS[S.view]) renderOtherView(box, S.view);
  else renderEntryView(box, S.view);
  // A view come back to opens where it was left.
  if (!again && placeOf.has(key)) {
    const body = box.querySelector('#content-body');
    if (body) body.scrollTop = placeOf.get(key);
  }
  shownPlace = key;
}

// Refreshes just the "Continue Listening" row after a play was recorded, so
// the list below keeps its scroll position and drawn batches.
export function renderContinueRow() {
  const slot = document.getElementById('continue-slot');
  if (!slot) return;
  slot.innerHTML = continueRowMarkup();
}

// Moves the "playing" marks of cards and rows to the current entry.
export function updatePlayingMarks() {
  const box = area();
  if (!box) return;
  if (S.view === 'nowplaying') {
    renderNowPlayingView(box.querySelector('#content-body'));
    return;
  }
  const id = currentId();
  for (const el of box.querySelectorAll('.is-current')) {
    if (Number(el.dataset.id) !== id) el.classList.remove('is-current', 'is-playing');
  }
  if (id === undefined) return;
  for (const el of box.querySelectorAll(`.media-card[data-id="${id}"], .media-row[data-id="${id}"]`)) {
    el.classList.add('is-current');
    el.classList.toggle('is-playing', S.isPlaying);
  }
  drawPlayingMarks();
}

// "Show the playing entry" (Ctrl+J, the bar's title): the view scrolls to
// it and marks it for a moment; a view that does not hold it gives way to
// the library view, which holds every entry.
const LOCATED_MS = 1600;

export function showPlayingEntry() {
  const id = currentId();
  if (id === undefined) return;
  let list = activeList();
  let i = list ? list.indexOfId(id) : -1;
  if (i < 0) {
    setView('library');
    list = activeList();
    i = list ? list.indexOfId(id) : -1;
  }
  if (i < 0) return;
  list.scrollToItem(i, 'center');
  const el = list.elementOf(i);
  if (!el) return;
  el.classList.add('is-located');
  setTimeout(() => el.classList.remove('is-located'), LOCATED_MS);
}

// Home, End, PageUp and PageDown move the long view (the page itself does
// not scroll, and the content body rarely has the focus).
function moveList(key) {
  const list = activeList();
  if (list) {
    list.key(key);
    return;
  }
  const body = document.getElementById('content-body');
  if (!body) return;
  const page = body.clientHeight * 0.9;
  const to = {
    Home: 0, End: body.scrollHeight, PageDown: body.scrollTop + page, PageUp: body.scrollTop - page,
  }[key];
  if (to !== undefined) body.scrollTop = to;
}

export function wireListKeys() {
  on('list-key', moveList);
  on('show-playing', showPlayingEntry);
}
