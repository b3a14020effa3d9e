// The whole library as the media server sends it: rows under one key list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { entriesFromRows } from '../../ui/index/src/library/library-rows.js';

test('entriesFromRows gives one object per row with the listed keys', () => {
  const body = {
    fields: ['id', 'title', 'favorite', 'duration'],
    rows: [[1, 'a', true, 2.5], [7, 'b "q"', false, 0]],
  };
  assert.deepEqual(entriesFromRows(body), [
    { id: 1, title: 'a', favorite: true, duration: 2.5 },
    { id: 7, title: 'b "q"', favorite: false, duration: 0 },
  ]);
  assert.deepEqual(entriesFromRows({ fields: ['id'], rows: [] }), []);
});

test('entriesFromRows refuses what is not the row form', () => {
  for (const body of [null, undefined, [], [{ id: 1 }], { fields: ['id'] }, { rows: [[1]] },
    { fields: 'id', rows: [[1]] }]) {
    assert.equal(entriesFromRows(body), null, JSON.stringify(body));
  }
});
