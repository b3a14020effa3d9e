// The now-playing view: a turning disc with the current entry's words and
// three buttons.
import { S, currentMedia } from '../core/state.js';
import { escapeHtml as esc } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { t } from '../core/i18n.js';
import { openFsViz } from '../audio/immersive.js';
import { togglePlay } from '../playback/playback.js';
import { toggleFavoriteEntry } from '../library/favorites.js';
import { emptyStateMarkup } from '../library/cards.js';
import { keepsAlbum } from '../library/collection-data.js';

function albumLine(m) {
  if (!keepsAlbum(m.album)) return '';
  return `<div class="np-view-album">${esc(m.album)}${m.year ? ` · ${esc(m.year)}` : ''}</div>`;
}

function favButton(m) {
  return `<button class="btn np-view-fav${m.favorite ? ' on' : ''}" data-id="${Number(m.id)}">${svgIcon('heart', 16)}<span>${m.favorite ? 'Favorited' : 'Favorite'}</span></button>`;
}

export function renderNowPlayingView(body) {
  const m = currentMedia();
  if (!m) {
    body.innerHTML = emptyStateMarkup('nowplaying', t('nothingPlaying'), t('selectTrack'));
    return;
  }
  const playing = S.isPlaying;
  body.innerHTML = '<div class="np-view">'
    + `<div class="disc${playing ? ' spinning' : ''}"><div class="disc-label"></div><div class="disc-hole"></div></div>`
    + `<h2 class="np-view-title"><bdi>${esc(m.title)}</bdi></h2><div class="np-view-artist">${esc(m.artist)}</div>${albumLine(m)}`
    + '<div class="np-view-actions">'
    + `<button class="btn btn-primary np-view-play">${svgIcon(playing ? 'pause' : 'play', 16)}<span>${playing ? 'Pause' : 'Play'}</span></button>`
    + favButton(m)
    + `<button class="btn np-view-imm" title="Full-screen visualizer">${svgIcon('expand', 16)}<span>Immersive</span></button>`
    + '</div></div>';
  body.querySelector('.np-view-play').addEventListener('click', togglePlay);
  body.querySelector('.np-view-fav').addEventListener('click', () => toggleFavoriteEntry(m.id));
  body.querySelector('.np-view-imm')?.addEventListener('click', () => openFsViz());
}
