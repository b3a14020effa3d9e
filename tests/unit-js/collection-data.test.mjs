// Grouping and statistics on a known small library.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { groupBy, libraryStats, durationText } from '../../ui/index/src/library/collection-data.js';

const e = (id, artist, album, genre, over = {}) => ({
  id, artist, album, genre, mediaType: 'audio', duration: 60, playCount: 0, favorite: false, ...over,
});

const LIB = [
  e(1, 'abba', 'Gold', 'Pop', { playCount: 3 }),
  e(2, 'Zed', 'Unknown Album', 'Rock', { playCount: 5, favorite: true }),
  e(3, 'abba', 'Gold', 'Pop', { playCount: 3 }),
  e(4, 'Zed', 'Blue', '', { mediaType: 'video', duration: 3600 }),
  e(5, '', 'Blue', 'Rock', { playCount: 1, favorite: true }),
  e(6, 'Moe', '', 'Jazz', { duration: 0 }),
];

test('groups: distinct non-empty values in the one order of texts, counts, first entry', () => {
  const brief = (gs) => gs.map((g) => [g.name, g.count, g.first.id]);
  assert.deepEqual(brief(groupBy(LIB, 'artist')), [['abba', 2, 1], ['Moe', 1, 6], ['Zed', 2, 2]]);
  assert.deepEqual(brief(groupBy(LIB, 'album')), [['Blue', 2, 4], ['Gold', 2, 1]]);
  assert.deepEqual(brief(groupBy(LIB, 'genre')), [['Jazz', 1, 6], ['Pop', 2, 1], ['Rock', 2, 2]]);
  assert.deepEqual(groupBy([], 'artist'), []);
});

test('statistics: tiles and ranked panels in one pass', () => {
  const st = libraryStats(LIB, [{ id: 1 }, { id: 2 }]);
  assert.deepEqual(
    [st.total, st.audio, st.video, st.seconds, st.plays, st.favorites, st.playlists, st.artistCount],
    [6, 5, 1, 60 * 4 + 3600, 12, 2, 2, 3],
  );
  const names = (list) => list.map((g) => `${g.name}:${g.count}`);
  // Ties keep the order of first appearance; "Unknown Album" never counts.
  assert.deepEqual(names(st.topArtists), ['abba:2', 'Zed:2', 'Moe:1']);
  assert.deepEqual(names(st.topAlbums), ['Gold:2', 'Blue:2']);
  assert.deepEqual(names(st.topGenres), ['Pop:2', 'Rock:2', 'Jazz:1']);
  assert.deepEqual(st.mostPlayed.map((m) => m.id), [2, 1, 3, 5]);
});

test('most played keeps five, earlier entries first among equals, none at 0', () => {
  const lib = [4, 9, 4, 0, 9, 4, 7, 4].map((n, i) => e(i + 1, 'a', 'b', 'c', { playCount: n }));
  assert.deepEqual(libraryStats(lib, []).mostPlayed.map((m) => m.id), [2, 5, 7, 1, 3]);
  assert.deepEqual(libraryStats([e(1, 'a', 'b', 'c')], []).mostPlayed, []);
});

test('total duration text', () => {
  const cases = [[0, '0m'], [59, '0m'], [60, '1m'], [3599, '59m'], [3600, '1h 0m'], [3600 * 25 + 125, '25h 2m']];
  for (const [s, want] of cases) assert.equal(durationText(s), want, String(s));
});
