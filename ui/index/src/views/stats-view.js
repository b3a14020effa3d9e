// The statistics view: eight tiles and four ranked panels, computed in one
// pass over the library and kept until the library changes.
import { S } from '../core/state.js';
import { escapeHtml as esc, countText } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { t } from '../core/i18n.js';
import { libraryStats, durationText } from '../library/collection-data.js';
import { memoOnLibrary } from '../library/collection-memo.js';
import { headerMarkup } from './view-parts.js';

function tile(label, value, icon, colour) {
  return `<div class="stat-tile" style="--tile:${colour}"><div class="stat-icon">${svgIcon(icon, 20)}</div>`
    + `<div class="stat-text"><div class="stat-value">${esc(String(value))}</div><div class="stat-label">${esc(label)}</div></div></div>`;
}

// One ranked panel: items are {name, sub?, count markup}.
export function rankList(title, items) {
  const lines = items.length
    ? items.map((it, i) => `<li class="rank-line"><span class="rank-n">${i + 1}</span>`
      + `<span class="rank-text"><span class="rank-name">${esc(it.name)}</span>${it.sub ? `<span class="rank-sub">${esc(it.sub)}</span>` : ''}</span>`
      + `<span class="rank-count">${it.count}</span></li>`).join('')
    : '<li class="rank-none">None yet</li>';
  return `<section class="rank-panel"><h3>${esc(title)}</h3><ol class="rank-list">${lines}</ol></section>`;
}

export function renderStatsView(body) {
  const st = memoOnLibrary('stats', () => libraryStats(S.media, S.playlists));
  const tiles = [
    tile('Total Tracks', st.total, 'music', 'var(--primary)'),
    tile('Audio', st.audio, 'music', 'var(--success)'),
    tile(t('video'), st.video, 'video', 'var(--warning)'),
    tile('Total Duration', durationText(st.seconds), 'recent', 'var(--primary-2)'),
    tile('Total Plays', st.plays, 'trending', 'var(--danger)'),
    tile(t('favorites'), st.favorites, 'heart', '#ff6b8b'),
    tile('Playlists', st.playlists, 'playlist', 'var(--primary)'),
    tile(t('artists'), st.artistCount, 'artists', 'var(--success)'),
  ].join('');
  const tracks = (g) => esc(countText(g.count, 'track'));
  const panels = [
    rankList('Top Artists', st.topArtists.map((g) => ({ name: g.name, count: tracks(g) }))),
    rankList('Top Albums', st.topAlbums.map((g) => ({ name: g.name, sub: g.first.artist, count: String(g.count) }))),
    rankList('Top Genres', st.topGenres.map((g) => ({ name: g.name, count: tracks(g) }))),
    rankList('Most Played', st.mostPlayed.map((m) => ({
      name: m.title, sub: m.artist, count: `${Number(m.playCount)}${svgIcon('play', 11)}`,
    }))),
  ].join('');
  body.innerHTML = headerMarkup('chart', 'Library Stats', 'Insights into your media collection')
    + `<div class="stat-tiles">${tiles}</div><div class="rank-panels">${panels}</div>`;
}
