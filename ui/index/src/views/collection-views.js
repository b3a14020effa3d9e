// The artists, albums and genres views: a windowed grid of one card per
// value (only the rows in reach are in the page), or the entries of the
// chosen value. The groups are computed once per library change.
import { S } from '../core/state.js';
import { countText, escapeHtml as esc } from '../core/format.js';
import { fileHttpUrl } from '../core/media-url.js';
import { renders } from '../core/renders.js';
import { selectCollectionValue } from '../core/navigation.js';
import { drawVirtualList } from './virtual-list.js';
import { drawEntries } from './entry-list.js';
import { listHeaderMarkup, emptyStateMarkup } from '../library/cards.js';
import { groupBy, entriesWith } from '../library/collection-data.js';
import { searchMedia } from '../library/library-order.js';
import { memoOnLibrary } from '../library/collection-memo.js';
import {
  headerMarkup, backButton, actionButton, groupCardMarkup,
} from './view-parts.js';
import { playMedia } from '../playback/playback.js';

const KINDS = {
  artists: {
    field: 'artist', select: 'selectedArtist', title: 'Artists', unit: 'artist', icon: 'artists',
    empty: ['No artists', 'Add music to see artists'], cards: true,
  },
  albums: {
    field: 'album', select: 'selectedAlbum', title: 'Albums', unit: 'album', icon: 'albums',
    empty: ['No albums', 'Add music to see albums'], cards: false,
  },
  genres: {
    field: 'genre', select: 'selectedGenre', title: 'Genres', unit: 'genre', icon: 'genres',
    empty: ['No genres', 'Add tagged music to see genres'], cards: true,
  },
};

export const isCollectionKind = (view) => Object.prototype.hasOwnProperty.call(KINDS, view);

export function collectionGroups(view) {
  const kind = KINDS[view];
  return memoOnLibrary(`groups:${view}`, () => groupBy(S.media, kind.field));
}

function cardFor(view, g, i) {
  if (view === 'albums') {
    const by = g.first.artist ? `${g.first.artist} · ` : '';
    return groupCardMarkup(i, g.name, `${by}${countText(g.count, 'track')}`, 'albums', g.first);
  }
  return groupCardMarkup(i, g.name, countText(g.count, 'track'), KINDS[view].icon);
}

function drawGrid(body, view) {
  const kind = KINDS[view];
  const groups = collectionGroups(view);
  let html = headerMarkup(kind.icon, kind.title, countText(groups.length, kind.unit));
  if (!groups.length) html += emptyStateMarkup(kind.icon, ...kind.empty);
  else html += '<div class="group-grid" id="media-holder"></div>';
  body.innerHTML = html;
  if (!groups.length) return;
  const holder = body.querySelector('#media-holder');
  holder.addEventListener('click', (ev) => {
    const card = ev.target.closest('.group-card');
    if (!card) return;
    body.scrollTop = 0;
    selectCollectionValue(view, groups[Number(card.dataset.index)].name);
  });
  drawVirtualList(body, holder, { count: groups.length, kind: 'groups', markupAt: (i) => cardFor(view, groups[i], i) });
}

function drawDetail(body, view, value) {
  const kind = KINDS[view];
  // The search box narrows the open artist, album or genre as well.
  const items = searchMedia(entriesWith(S.media, kind.field, value), S.searchQuery);
  const playAll = items.length ? actionButton('Play All', 'play-all', 'play', 'btn-primary') : '';
  body.innerHTML = headerMarkup(kind.icon, value, countText(items.length, 'track'), playAll, backButton('← Back'))
    + (items.length ? `${kind.cards ? '' : listHeaderMarkup()}<div class="${kind.cards ? 'media-grid' : 'media-list'}" id="media-holder"></div>`
      : emptyStateMarkup(kind.icon, 'No tracks', ''));
  if (view === 'albums' && items[0]?.thumbnail) showCover(body, items[0]);
  body.querySelector('.back-btn').addEventListener('click', () => {
    selectCollectionValue(view, null);
  });
  if (!items.length) return;
  const ids = items.map((m) => m.id);
  body.querySelector('.play-all').addEventListener('click', () => playMedia(ids[0], ids));
  drawEntries(body, body.querySelector('#media-holder'), items, kind.cards);
}

// An album's header shows its cover instead of the view icon.
function showCover(body, m) {
  const tile = body.querySelector('.view-icon');
  tile.classList.add('view-cover');
  tile.innerHTML = `<img class="thumb-img" src="${esc(fileHttpUrl(m.thumbnail))}" alt="" draggable="false">`;
}

export function renderCollectionView(body, view) {
  const value = S[KINDS[view].select];
  if (value !== null && value !== undefined) drawDetail(body, view, value);
  else drawGrid(body, view);
}
