// The page side of background library changes: merging changed entries,
// the progress text, the faded style of missing files, the folder list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tagProgressText, availabilityCss } from '../../ui/index/src/library-delta.js';
import { mergeEntries } from '../../ui/index/src/media-list.js';
import { foldersMarkup } from '../../ui/index/src/library-folders-row.js';

test('mergeEntries updates entries in place and appends new ones', () => {
  const first = { id: 1, title: 'a', artist: 'Unknown Artist' };
  const media = [first, { id: 2, title: 'b' }];
  mergeEntries(media, [{ id: 1, title: 'A', artist: 'X' }, { id: 3, title: 'c' }, { id: 'bad' }, null]);
  assert.equal(media.length, 3);
  assert.equal(media[0], first, 'the same object, so views holding it see the change');
  assert.deepEqual(first, { id: 1, title: 'A', artist: 'X' });
  assert.deepEqual(media[2], { id: 3, title: 'c' });
  mergeEntries(media, [{ id: 3, title: 'C' }]);
  assert.equal(media.length, 3);
  assert.equal(media[2].title, 'C');
});

test('tagProgressText groups thousands', () => {
  assert.equal(tagProgressText(1234, 5000), 'Reading tags: 1,234 of 5,000');
  assert.equal(tagProgressText(0, 7), 'Reading tags: 0 of 7');
});

test('availabilityCss fades exactly the missing ids', () => {
  assert.equal(availabilityCss([]), '');
  const css = availabilityCss([4, 12]);
  assert.ok(css.includes('.media-card[data-id="4"]') && css.includes('.media-row[data-id="12"]'));
  assert.ok(!css.includes('data-id="1"]'));
});

test('foldersMarkup escapes paths and offers one remove button each', () => {
  const html = foldersMarkup(['/music/<a>&b', '/other']);
  assert.equal((html.match(/library-folder-remove/g) || []).length, 2);
  assert.ok(html.includes('/music/&lt;a&gt;&amp;b'));
  assert.ok(!html.includes('<a>'));
  assert.match(foldersMarkup([]), /No library folders yet/);
});
