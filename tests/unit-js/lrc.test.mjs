// LRC parsing and the active line, as tables.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseLrc, activeLineIndex } from '../../ui/index/src/lyrics/lrc.js';

const lines = (pairs) => pairs.map(([time, text]) => ({ time, text }));

test('parseLrc', () => {
  const cases = [
    ['one tag', '[00:12.34]Hello', lines([[12.34, 'Hello']])],
    ['two tags give two lines', '[00:10][00:20]Chorus', lines([[10, 'Chorus'], [20, 'Chorus']])],
    ['fraction of one digit after a colon', '[01:02:5]x', lines([[62.5, 'x']])],
    ['fraction of two digits', '[00:01.05]a', lines([[1.05, 'a']])],
    ['fraction of three digits', '[00:01.123]a', lines([[1.123, 'a']])],
    ['minutes of three digits', '[100:00]long', lines([[6000, 'long']])],
    ['empty text after the tag', '[00:30]', lines([[30, '']])],
    ['text trimmed, tags anywhere', '  [00:02] mid [00:01] ', lines([[1, 'mid'], [2, 'mid']])],
    ['sorted, equal times keep order', '[00:05]b\n[00:01]a\n[00:05]c', lines([[1, 'a'], [5, 'b'], [5, 'c']])],
    ['metadata and plain lines left out', '[ar:Someone]\n[ti:Song]\nplain\n[00:03]x', lines([[3, 'x']])],
    ['CRLF line ends', '[00:01]a\r\n[00:02]b\r\n', lines([[1, 'a'], [2, 'b']])],
    ['only metadata: not synchronised', '[ar:Someone]\n[ti:Song]\nwords', null],
    ['one-digit seconds are no tag', '[1:2]x', null],
    ['four-digit fraction is no tag', '[00:01.1234]x', null],
    ['plain text', 'just words\nmore', null],
    ['empty text', '', null],
    ['not a text', undefined, null],
  ];
  for (const [label, text, want] of cases) {
    const got = parseLrc(text);
    if (want === null) assert.equal(got, null, label);
    else {
      assert.equal(got.length, want.length, label);
      got.forEach((l, i) => {
        assert.ok(Math.abs(l.time - want[i].time) < 1e-9, `${label}: time ${l.time} vs ${want[i].time}`);
        assert.equal(l.text, want[i].text, label);
      });
    }
  }
});

test('activeLineIndex at given times', () => {
  const synced = parseLrc('[00:05]five\n[00:10]ten\n[00:10]ten again\n[00:20]twenty');
  const cases = [[0, -1], [4.99, -1], [5, 0], [7, 0], [10, 2], [19.9, 2], [20, 3], [999, 3]];
  for (const [pos, want] of cases) assert.equal(activeLineIndex(synced, pos), want, `at ${pos}s`);
  assert.equal(activeLineIndex(null, 5), -1);
});
