// Sorting, searching and shuffling of entry lists.
import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import {
  sortMedia, searchMedia, sortRecent, sortMostPlayed, continueListening, shuffleInPlace,
} from '../../ui/index/src/library/library-order.js';
import { columnsIn, rowsInReach } from '../../ui/index/src/views/virtual-list.js';

const lib = [
  { id: 1, title: 'beta', artist: 'Zed', album: 'A', genre: 'Rock', duration: 30, playCount: 2, dateAdded: '2026-01-02T00:00:00Z', lastPlayed: '' },
  { id: 2, title: 'Alpha', artist: 'abba', album: 'B', genre: 'Pop', duration: 10, playCount: 5, dateAdded: '2026-01-03T00:00:00Z', lastPlayed: '2026-02-01T00:00:00Z' },
  { id: 3, title: 'alpha', artist: 'Zed', album: 'Hard ROCK live', genre: '', duration: 30, playCount: 2, dateAdded: '2026-01-01T00:00:00Z', lastPlayed: '2026-03-01T00:00:00Z' },
  { id: 4, title: 'Gamma', artist: 'Moe', album: 'C', genre: 'Jazz', duration: 20, playCount: 0, dateAdded: '2026-01-03T00:00:00Z', lastPlayed: '' },
];
const ids = (list) => list.map((m) => m.id);

test('sort by each field and direction, stable on ties', () => {
  const cases = [
    // 'alpha' and 'Alpha' differ by case only: lower case first, the last tie-break.
    ['title', 'asc', [3, 2, 1, 4]], ['title', 'desc', [4, 1, 2, 3]],
    ['artist', 'asc', [2, 4, 1, 3]], ['duration', 'asc', [2, 4, 1, 3]],
    ['duration', 'desc', [1, 3, 4, 2]], ['playCount', 'desc', [2, 1, 3, 4]],
    ['dateAdded', 'desc', [2, 4, 1, 3]], ['dateAdded', 'asc', [3, 1, 2, 4]],
    ['bogus', 'sideways', [2, 4, 1, 3]],
  ];
  for (const [field, dir, want] of cases) assert.deepEqual(ids(sortMedia(lib, field, dir)), want, `${field} ${dir}`);
  assert.deepEqual(ids(lib), [1, 2, 3, 4], 'input untouched');
});

test('search over title, artist, album and genre in any case and without accents', () => {
  const cases = [['', [1, 2, 3, 4]], ['  ROCK ', [1, 3]], ['alp', [2, 3]], ['zed', [1, 3]], ['nothing', []],
    ['zéd', [1, 3]], ['GÀMMA', [4]]];
  for (const [q, want] of cases) assert.deepEqual(ids(searchMedia(lib, q)), want, q);
});

test('one order of texts: accents and case aside, numbers by value, no leading "The" for artists', () => {
  const order = (field, values) => sortMedia(values.map((v, i) => ({ id: i, [field]: v })), field, 'asc').map((m) => m[field]);
  const cases = [
    ['title', ['Zephyr', 'Zéro', 'Ångström', 'Ça va', 'Étude No. 10', 'Étude No. 2'],
      ['Ångström', 'Ça va', 'Étude No. 2', 'Étude No. 10', 'Zephyr', 'Zéro']],
    ['title', ['Track 10', 'Track 2', 'Track 1'], ['Track 1', 'Track 2', 'Track 10']],
    ['artist', ['Zebra Crossing', 'Élodie Martin', 'The Beatles', 'Beach Boys'],
      ['Beach Boys', 'The Beatles', 'Élodie Martin', 'Zebra Crossing']],
    ['title', ['Cafe', 'café', 'Café', 'cafe'], ['cafe', 'Cafe', 'café', 'Café']],
  ];
  for (const [field, input, want] of cases) assert.deepEqual(order(field, input), want, input.join(', '));
  // Equal texts keep library order, in both directions.
  const same = [{ id: 1, title: 'X' }, { id: 2, title: 'X' }, { id: 3, title: 'X' }];
  assert.deepEqual(ids(sortMedia(same, 'title', 'asc')), [1, 2, 3]);
  assert.deepEqual(ids(sortMedia(same, 'title', 'desc')), [1, 2, 3]);
});

// The same table the host's collation test reads: host and page sort alike.
test('the shared table of text orders', () => {
  const cases = JSON.parse(readFileSync(new URL('../fixtures/collation-cases.json', import.meta.url), 'utf8'));
  assert.ok(cases.length >= 5);
  for (const { field, input, sorted } of cases) {
    const list = input.map((v, i) => ({ id: i, [field]: v }));
    assert.deepEqual(sortMedia(list, field, 'asc').map((m) => m[field]), sorted, `${field}: ${input.join(', ')}`);
  }
});

test('fixed orders of the recent, most played and continue rows', () => {
  assert.deepEqual(ids(sortRecent(lib)), [2, 4, 1, 3]);
  assert.deepEqual(ids(sortMostPlayed(lib)), [2, 1, 3, 4]);
  assert.deepEqual(ids(continueListening(lib)), [3, 2]);
  const many = Array.from({ length: 20 }, (_, i) => ({ id: i, lastPlayed: `2026-01-${String(i + 1).padStart(2, '0')}` }));
  assert.deepEqual(ids(continueListening(many)), [19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8]);
});

test('continue row: the newest plays in any order of the list, equal times in list order', () => {
  // Times repeat (ties) and arrive unsorted; the reference is a full stable sort.
  const times = ['', '2026-01-05', '2026-01-09', '2026-01-05', '2026-01-01', '2026-01-09', '2026-01-07'];
  const list = Array.from({ length: 60 }, (_, i) => ({ id: i, lastPlayed: times[(i * 5) % times.length] }));
  const reference = list.map((m, i) => ({ m, i })).filter((x) => x.m.lastPlayed)
    .sort((a, b) => (a.m.lastPlayed < b.m.lastPlayed ? 1 : a.m.lastPlayed > b.m.lastPlayed ? -1 : a.i - b.i))
    .map((x) => x.m.id);
  for (const count of [1, 5, 12, 100]) {
    assert.deepEqual(ids(continueListening(list, count)), reference.slice(0, count), `top ${count}`);
  }
  assert.deepEqual(continueListening([{ id: 1, lastPlayed: '' }, { id: 2 }]), []);
});

test('Fisher-Yates keeps every item and follows the random source', () => {
  const arr = [1, 2, 3, 4, 5];
  assert.deepEqual(shuffleInPlace(arr.slice(), () => 0.999), [1, 2, 3, 4, 5]);
  assert.deepEqual(shuffleInPlace(arr.slice(), () => 0), [2, 3, 4, 5, 1]);
  const mixed = shuffleInPlace(Array.from({ length: 50 }, (_, i) => i));
  assert.deepEqual(mixed.slice().sort((a, b) => a - b), Array.from({ length: 50 }, (_, i) => i));
});

test('windowed list: columns that fit and the rows kept in reach', () => {
  assert.deepEqual([100, 150, 313, 314, 1100].map(columnsIn), [1, 1, 1, 2, 6]);
  const cases = [
    // [pos, viewH, rowH, rows, margin] -> [first, last)
    [[0, 600, 44, 3000, 0], [0, 14]],
    [[0, 600, 44, 3000, 600], [0, 28]],
    [[44000, 600, 44, 3000, 600], [986, 1028]],
    [[131400, 600, 44, 3000, 600], [2972, 3000]],
    [[0, 600, 44, 5, 600], [0, 5]],
    [[0, 600, 44, 0, 600], [0, 0]],
  ];
  for (const [[pos, viewH, rowH, rows, margin], [first, last]] of cases) {
    assert.deepEqual(rowsInReach({ pos, viewH, rowH, rows, margin }), { first, last }, `${pos} ${rows}`);
  }
});
