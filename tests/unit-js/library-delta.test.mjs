// The page side of background library changes: merging changed entries,
// the progress text, the faded marks of missing files, the folder list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tagProgressText } from '../../ui/index/src/library/library-delta.js';
import { setUnavailable, markDrawnEntries, isUnavailable } from '../../ui/index/src/library/entry-availability.js';
import { cardMarkup, rowMarkup, showsPicture } from '../../ui/index/src/library/cards.js';
import { mergeEntries } from '../../ui/index/src/library/media-list.js';
import { foldersMarkup } from '../../ui/index/src/dialogs/library-folders-row.js';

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

test('missing entries are drawn faded, in new markup and on cards already drawn', () => {
  setUnavailable([4, 12, 'bad', 2.5]);
  assert.ok(isUnavailable(4) && isUnavailable(12) && !isUnavailable(1));
  const faded = (html) => /class="media-(card|row)[^"]*\bunavailable\b/.test(html);
  assert.ok(faded(cardMarkup({ id: 4, title: 't' }, null)));
  assert.ok(faded(rowMarkup({ id: 12, title: 't' }, 1, { id: 12, playing: true })));
  assert.ok(!faded(cardMarkup({ id: 1, title: 't' }, { id: 1, playing: false })));
  assert.match(rowMarkup({ id: 12 }, 1, { id: 12, playing: true }), /is-current is-playing unavailable/);
  // Cards already on screen follow a new list both ways.
  const drawn = [1, 4].map((id) => {
    const classes = new Set(id === 4 ? ['media-card', 'unavailable'] : ['media-card']);
    return { dataset: { id: String(id) }, classes, classList: { toggle: (c, on) => (on ? classes.add(c) : classes.delete(c)) } };
  });
  setUnavailable([1]);
  markDrawnEntries({ querySelectorAll: () => drawn });
  assert.deepEqual(drawn.map((el) => el.classes.has('unavailable')), [true, false]);
  setUnavailable(null);
  assert.ok(!isUnavailable(1));
});

test('foldersMarkup escapes paths and offers one remove button each', () => {
  const html = foldersMarkup(['/music/<a>&b', '/other']);
  assert.equal((html.match(/library-folder-remove/g) || []).length, 2);
  assert.ok(html.includes('/music/&lt;a&gt;&amp;b'));
  assert.ok(!html.includes('<a>'));
  assert.match(foldersMarkup([]), /No library folders yet/);
});

test('the placeholder shows a film only for entries with a picture stream', () => {
  const cases = [
    [{ mediaType: 'audio' }, false],
    [{ mediaType: 'video' }, true], // not read yet: the file's kind decides
    [{ mediaType: 'video', codec: 'h264', width: 640 }, true],
    [{ mediaType: 'video', codec: 'opus', width: 0 }, false], // audio-only .webm
    [{ mediaType: 'video', codec: 'aac' }, false], // audio-only .mp4
  ];
  for (const [m, want] of cases) assert.equal(showsPicture(m), want, JSON.stringify(m));
});
