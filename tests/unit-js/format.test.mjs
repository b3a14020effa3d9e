// Text helpers of the page, as tables of input and expected text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setMediaUrl, fileHttpUrl } from '../../ui/index/src/core/media-url.js';
import {
  formatTime, formatBytes, escapeHtml, hexToRgba, minutesLeft, folderOf, bitrateText, sampleRateText,
} from '../../ui/index/src/core/format.js';
import { lookup, STRINGS, LANGUAGE_NAMES } from '../../ui/index/src/core/i18n-table.js';

test('formatTime', () => {
  const cases = [
    [undefined, '0:00'], [0, '0:00'], [-1, '0:00'], [NaN, '0:00'], [Infinity, '0:00'],
    [59.9, '0:59'], [60, '1:00'], [247, '4:07'], [3599.99, '59:59'], [3600, '1:00:00'],
    [3723, '1:02:03'], [36000 + 5, '10:00:05'],
  ];
  for (const [input, want] of cases) assert.equal(formatTime(input), want, `formatTime(${input})`);
});

test('formatBytes', () => {
  const cases = [
    [undefined, '-'], [0, '-'], [-5, '-'], [1, '1 B'], [1023, '1023 B'], [1024, '1.0 KB'],
    [1572864, '1.5 MB'], [1024 ** 3, '1.0 GB'], [1024 ** 4, '1.0 TB'], [1024 ** 5 * 3, '3072.0 TB'],
  ];
  for (const [input, want] of cases) assert.equal(formatBytes(input), want, `formatBytes(${input})`);
});

test('escapeHtml', () => {
  const cases = [
    [undefined, ''], [null, ''], ['', ''], ['plain', 'plain'],
    ['<img src=x onerror=alert(1)>', '&lt;img src=x onerror=alert(1)&gt;'],
    ['a & b', 'a &amp; b'], ['"q"', '&quot;q&quot;'], ['&lt;', '&amp;lt;'], [42, '42'],
  ];
  for (const [input, want] of cases) assert.equal(escapeHtml(input), want, `escapeHtml(${input})`);
});

test('media URLs put the escaped path between the parts the host handed over', () => {
  setMediaUrl({ before: 'http://127.0.0.1:8123/file?path=', after: '&t=tok' });
  const cases = [
    ['', ''],
    ['/m/a b.mp3', 'http://127.0.0.1:8123/file?path=%2Fm%2Fa%20b.mp3&t=tok'],
    ["/m/x&y+z#1 (it's).mp3", "http://127.0.0.1:8123/file?path=%2Fm%2Fx%26y%2Bz%231%20(it's).mp3&t=tok"],
    ['/ü.flac', 'http://127.0.0.1:8123/file?path=%2F%C3%BC.flac&t=tok'],
  ];
  for (const [path, want] of cases) assert.equal(fileHttpUrl(path), want);
  setMediaUrl(null);
  assert.equal(fileHttpUrl('/m/a.mp3'), '', 'no server handed over: no URL');
});

test('hexToRgba and minutesLeft', () => {
  assert.equal(hexToRgba('#e10a17', 0.2), 'rgba(225,10,23,0.2)');
  assert.equal(hexToRgba('#FFFFFF', 1), 'rgba(255,255,255,1)');
  assert.equal(hexToRgba('nonsense', 0.5), 'rgba(0,0,0,0.5)');
  assert.equal(hexToRgba('#000', 1), 'rgba(0,0,0,1)');
  assert.equal(hexToRgba('#f80', 1), 'rgba(255,136,0,1)');
  for (const [ms, want] of [[0, 0], [1, 1], [60000, 1], [61000, 2], [900000, 15]]) {
    assert.equal(minutesLeft(ms), want);
  }
});

test('language table', () => {
  // Every listed language has a whole table.
  for (const [code] of LANGUAGE_NAMES) assert.deepEqual(Object.keys(STRINGS[code]), Object.keys(STRINGS.en));
  assert.equal(lookup('en', 'nothingPlaying'), 'Nothing playing');
  assert.equal(lookup('en', 'no-such-key'), 'no-such-key');
  assert.equal(lookup('fa', 'music'), 'Music'); // not (yet) a listed language
  assert.equal(lookup('de', 'music'), 'Music');
});

test('file details as people read them', () => {
  for (const [stored, want] of [['99123 bps', '99 kbps'], ['1411 kbps', '1411 kbps'], ['320000', '320 kbps'],
    ['', '-'], [undefined, '-'], ['0 bps', '-'], ['VBR', 'VBR']]) {
    assert.equal(bitrateText(stored), want, String(stored));
  }
  for (const [stored, want] of [['44100', '44.1 kHz'], ['48000', '48 kHz'], ['22050', '22.1 kHz'], ['', '-'], [0, '-']]) {
    assert.equal(sampleRateText(stored), want, String(stored));
  }
  for (const [path, want] of [['/music/a/b.mp3', '/music/a'], ['/b.mp3', '/'], ['b.mp3', '']]) {
    assert.equal(folderOf(path), want, path);
  }
});
