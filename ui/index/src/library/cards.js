// Markup of the things that stand for an entry: cards, rows, quick cards,
// and the placeholder shown until a thumbnail exists. Every library text
// passes through escapeHtml.
import { escapeHtml as esc, formatTime, localDate } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { fileHttpUrl } from '../core/media-url.js';
import { availabilityClass } from './entry-availability.js';

const HEX6 = /^#[0-9a-fA-F]{6}$/;

export function placeholderStyle(color) {
  if (!HEX6.test(color || '')) return '';
  return ` style="background:linear-gradient(135deg,${color}33,${color}aa)"`;
}

// Thumbnail files that failed to load: drawn as the placeholder from then
// on, instead of being asked for again (and failing again) on every redraw,
// until the host announces the thumbnail anew.
const brokenThumbs = new Set();

export function markThumbBroken(thumbnail) {
  if (thumbnail) brokenThumbs.add(thumbnail);
}

export function markThumbReady(thumbnail) {
  brokenThumbs.delete(thumbnail);
}

// A video file whose tags were read and that has no picture stream (an
// audio-only .webm or .mp4) is drawn as the sound it is.
export function showsPicture(m) {
  if (m.mediaType !== 'video') return false;
  return !m.codec || Number(m.width) > 0;
}

// The image or placeholder of an entry; both carry the file path so an
// arriving thumbnail can find them.
export function thumbMarkup(m, iconSize) {
  const path = esc(m.filePath);
  if (m.thumbnail && !brokenThumbs.has(m.thumbnail)) {
    return `<img class="thumb-img" src="${esc(fileHttpUrl(m.thumbnail))}" data-path="${path}" data-thumb="${esc(m.thumbnail)}" alt="" draggable="false" decoding="async">`;
  }
  const icon = showsPicture(m) ? 'film' : 'music';
  return `<div class="thumb-ph" data-path="${path}"${placeholderStyle(m.color)}>${svgIcon(icon, iconSize)}</div>`;
}

const BARS = '<span class="eq-bars" aria-hidden="true"><i></i><i></i><i></i><i></i></span>';

export function playMark(m) {
  return m.playCount > 0 ? `<span class="plays">${svgIcon('play', 11)}${m.playCount}</span>` : '';
}

function albumMark(m) {
  return m.album && m.album !== 'Unknown Album' ? `<span class="album">· ${esc(m.album)}</span>` : '';
}

export const HEART = `<span class="fav-heart" title="Favorite">${svgIcon('heart', 13)}</span>`;

function stateClasses(m, cur) {
  const missing = availabilityClass(m.id);
  if (!cur || cur.id !== m.id) return missing;
  return (cur.playing ? ' is-current is-playing' : ' is-current') + missing;
}

// The line under a card's artist: heart, play count, album.
export function cardMetaInner(m) {
  return `${m.favorite ? HEART : ''}${playMark(m)}${albumMark(m)}`;
}

// The play overlay of a card, put in the first time the pointer comes over
// it (see handlers.js): a new screen of cards, a search keystroke say, then
// builds and lays out no overlay at all. Built into every card, the two
// icons and their layer cost such a frame about a tenth of its time.
export function cardHoverMarkup() {
  return `<div class="card-hover"><span class="card-play"><span class="i-play">${svgIcon('play', 20)}</span><span class="i-pause">${svgIcon('pause', 20)}</span></span></div>`;
}

// `cur` is {id, playing} of the current entry, or null.
export function cardMarkup(m, cur) {
  const type = m.mediaType === 'video' ? 'Video' : 'Audio';
  const dur = m.duration > 0 ? `<span class="badge badge-dur">${formatTime(m.duration)}</span>` : '';
  return `<div class="media-card${stateClasses(m, cur)}" data-id="${Number(m.id)}">`
    + `<div class="card-thumb">${thumbMarkup(m, 40)}`
    + `<span class="badge badge-type">${type}</span>${dur}`
    + `${BARS}</div>`
    + `<div class="card-info"><div class="card-title-row"><div class="card-title" title="${esc(m.title)}">${esc(m.title)}</div>`
    + `<button class="more-btn" title="More">${svgIcon('more', 16)}</button></div>`
    + `<div class="card-artist">${esc(m.artist)}</div>`
    + `<div class="card-meta">${cardMetaInner(m)}</div></div></div>`;
}

// The list's columns after the number: [cell class, heading, sort field].
// Narrow lists drop Plays, then Date added, Album and Duration (the style
// sheet decides by the list's width); Title and Artist always stay.
export const LIST_COLUMNS = [
  ['row-title', 'Title', 'title'],
  ['row-artist', 'Artist', 'artist'],
  ['row-album', 'Album', 'album'],
  ['row-added', 'Date added', 'dateAdded'],
  ['row-dur', 'Duration', 'duration'],
  ['row-plays', 'Plays', 'playCount'],
];

// The cells of one row from Artist to Plays; shared by every list.
export function rowDetailCells(m) {
  return `<div class="row-artist">${esc(m.artist)}</div>`
    + `<div class="row-album">${esc(m.album)}</div>`
    + `<div class="row-added">${esc(localDate(m.dateAdded))}</div>`
    + `<div class="row-dur">${formatTime(m.duration)}</div>`
    + `<div class="row-plays">${playMark(m)}</div>`;
}

export function rowMarkup(m, n, cur) {
  const icon = m.mediaType === 'video' ? 'video' : 'music';
  return `<div class="media-row${stateClasses(m, cur)}" data-id="${Number(m.id)}">`
    + `<div class="row-num"><span class="num">${n}</span>${BARS}</div>`
    + `<div class="row-title">${svgIcon(icon, 13)}<span class="t" title="${esc(m.title)}">${esc(m.title)}</span>${m.favorite ? HEART : ''}</div>`
    + rowDetailCells(m)
    + `<div class="row-menu"><button class="more-btn" title="More">${svgIcon('more', 16)}</button></div></div>`;
}

// `sort` ({field, dir}) makes the headings buttons that sort the list by
// their column; without it they are plain labels (a playlist keeps its
// own order).
export function listHeaderMarkup(sort) {
  const cells = LIST_COLUMNS.map(([cls, label, field]) => {
    if (!sort) return `<div class="${cls}">${label}</div>`;
    const on = sort.field === field;
    const arrow = on ? `<span class="sort-arrow">${sort.dir === 'asc' ? '▲' : '▼'}</span>` : '';
    const state = on ? ` aria-sort="${sort.dir === 'asc' ? 'ascending' : 'descending'}"` : '';
    return `<button class="${cls} sort-head${on ? ' on' : ''}" data-sort="${field}"${state}>${label}${arrow}</button>`;
  }).join('');
  return `<div class="list-header"><div>#</div>${cells}<div></div></div>`;
}

export function quickCardMarkup(m) {
  const dur = m.duration > 0 ? `<span class="badge badge-dur">${formatTime(m.duration)}</span>` : '';
  return `<div class="quick-card" data-id="${Number(m.id)}"><div class="quick-thumb">${thumbMarkup(m, 28)}${dur}</div>`
    + `<div class="quick-title" title="${esc(m.title)}">${esc(m.title)}</div><div class="quick-artist">${esc(m.artist)}</div></div>`;
}

export function emptyStateMarkup(icon, title, text) {
  return `<div class="empty-state">${svgIcon(icon, 56)}<div class="empty-title">${esc(title)}</div><div class="empty-text">${esc(text)}</div></div>`;
}
