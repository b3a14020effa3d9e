// The search of a list view: whatever was typed or erased before, the hits
// are those of a plain filter over the sorted list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { S } from '../../ui/index/src/core/state.js';
import { viewItems, prepareSearch } from '../../ui/index/src/library/view-data.js';
import { sortMedia, searchMedia } from '../../ui/index/src/library/library-order.js';

const words = ['River', 'Fire', 'Echo', 'Zephyr', 'Rain', 'Blue'];
const entry = (id) => ({
  id, title: `${words[id % 6]} ${words[(id * 5) % 6]}`, artist: `Artist ${id % 7}`,
  album: id % 4 ? `Album ${id % 3}` : '', genre: id % 2 ? 'Rock' : 'Jazz', dateAdded: `2026-01-${String(1 + (id % 28)).padStart(2, '0')}`,
});
const ids = (list) => list.map((m) => m.id);

test('typing, erasing and retyping a query gives the plain filter each time', () => {
  // Besides the generated entries, texts whose lower case is longer than
  // they are, or that hold a line break themselves.
  S.media = [...Array.from({ length: 300 }, (_, i) => entry(i)),
    { id: 900, title: 'İİİstanbul', artist: 'ΟΔΟΣ', album: '', genre: 'Rock' },
    { id: 901, title: 'Two\nLines', artist: 'Fire', album: 'Blue', genre: '' }];
  S.settings = { sortField: 'title', sortDir: 'asc' };
  S.view = 'library';
  prepareSearch('library');
  const sorted = sortMedia(S.media, 'title', 'asc');
  const typed = ['r', 'ri', 'riv', 'ri', 'r', '', 'z', 'ze', 'zep', 'ze', 'zed', '  ZE ', 'rock', 'o', 'o\n', 'r', 'ri', 'rivers',
    'stanbul', 'i̇stan', 'οδος', 'οδοσ', 'rock\nriver', 'rock\n', 'two\nlines', 'lines\nfire', 'lines'];
  for (const q of typed) {
    S.searchQuery = q;
    assert.deepEqual(ids(viewItems('library')), ids(searchMedia(sorted, q)), JSON.stringify(q));
  }
});

test('a changed library or sort is searched afresh', () => {
  S.media = Array.from({ length: 50 }, (_, i) => entry(i));
  S.settings = { sortField: 'title', sortDir: 'asc' };
  S.searchQuery = 'echo';
  assert.ok(!ids(viewItems('library')).includes(999));
  S.media = [...S.media, { id: 999, title: 'Echo last', artist: '', album: '', genre: '' }];
  assert.deepEqual(ids(viewItems('library')), ids(searchMedia(sortMedia(S.media, 'title', 'asc'), 'echo')));
  assert.ok(ids(viewItems('library')).includes(999));
  S.settings = { sortField: 'title', sortDir: 'desc' };
  assert.deepEqual(ids(viewItems('library')), ids(searchMedia(sortMedia(S.media, 'title', 'desc'), 'echo')));
});
