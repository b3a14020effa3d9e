// Where the user is: the view, the playlist, artist, album or genre opened
// in it, and the search text. This module is their one writer; every
// move redraws through the hook table.
import { S } from './state.js';
import { renders } from './renders.js';

const COLLECTION_KEYS = { artists: 'selectedArtist', albums: 'selectedAlbum', genres: 'selectedGenre' };

function clearSelections() {
  S.selectedPlaylistId = null;
  S.selectedArtist = null;
  S.selectedAlbum = null;
  S.selectedGenre = null;
}

function clearSearchBox() {
  S.searchQuery = '';
  const input = document.getElementById('search-input');
  if (input) input.value = '';
}

export function setView(view) {
  S.view = view;
  clearSelections();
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

// Back from one playlist to the list of them.
export function showPlaylistList() {
  S.selectedPlaylistId = null;
  renders.sidebar();
  renders.content();
}

// One artist, album or genre of the current collection view (null: back
// to the grid of them).
export function selectCollectionValue(view, value) {
  if (value === null) {
    S.selectedArtist = null;
    S.selectedAlbum = null;
    S.selectedGenre = null;
  } else {
    S[COLLECTION_KEYS[view]] = value;
  }
  renders.content();
}

export function setSearchQuery(text) {
  S.searchQuery = text;
  renders.content();
}

// A view that draws only the entries in reach tells here which ones it
// shows, in their order (a function giving their ids, or null).
let shownIds = null;

export function setShownEntries(fn) {
  shownIds = fn;
}

// The ids of the entries the content area shows, in their order: what a
// click on one of them plays through.
export function visibleEntryIds() {
  if (shownIds) return shownIds();
  const area = document.getElementById('content-area');
  if (!area) return [];
  return Array.from(area.querySelectorAll('.media-card[data-id], .media-row[data-id]'),
    (el) => Number(el.dataset.id));
}
