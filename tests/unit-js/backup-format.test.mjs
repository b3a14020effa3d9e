// The backup file: its name, its content, and reading good, empty, foreign
// and damaged files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { backupFileName, buildBackup, readBackup } from '../../ui/index/src/library/backup-format.js';
import { pathFromUri } from '../../ui/index/src/desktop/dragdrop.js';
import { updateResultLine } from '../../ui/index/src/desktop/update-check.js';

test('file name carries the UTC date of the export', () => {
  assert.equal(backupFileName(new Date('2025-01-31T17:05:09.120Z')), 'ostrel-library-2025-01-31.json');
  assert.equal(backupFileName(new Date('2025-01-31T23:30:00-05:00')), 'ostrel-library-2025-02-01.json');
});

test('backup keys in order, playlists as summaries, read back whole', () => {
  const media = [{ id: 7, filePath: '/m/a.mp3', title: 'A', favorite: true }];
  const playlists = [{ id: 2, name: 'Mix', tracks: 1, trackIds: [7], created: 'c', modified: 'm', extra: 1 }];
  const b = buildBackup(media, playlists, { 7: 'la la' }, new Date('2025-01-31T17:05:09.120Z'));
  assert.deepEqual(Object.keys(b), ['version', 'exportedAt', 'media', 'playlists', 'lyrics']);
  assert.equal(b.exportedAt, '2025-01-31T17:05:09.120Z');
  assert.deepEqual(Object.keys(b.playlists[0]), ['id', 'name', 'tracks', 'trackIds', 'created', 'modified']);
  const { backup } = readBackup(JSON.stringify(b, null, 2));
  assert.deepEqual(backup.media, media);
  assert.deepEqual(backup.playlists, [{ name: 'Mix', trackIds: [7] }]);
  assert.deepEqual(backup.lyrics, { 7: 'la la' });
});

test('reading files that are not backups', () => {
  const cases = [
    ['{"media": []}', null],
    ['{"version": 1, "media": [], "playlists": "x", "lyrics": [1]}', null],
    ['{"tracks": []}', 'This file is not a library backup'],
    ['[]', 'This file is not a library backup'],
    ['{"media": [1, "a", null]}', 'This file is not a library backup'],
    ['{"media": {}}', 'This file is not a library backup'],
  ];
  for (const [text, error] of cases) assert.equal(readBackup(text).error ?? null, error, text);
  const broken = readBackup('{"media": [{"filePath": "/a.mp3"');
  assert.equal(broken.error, 'This library backup is damaged and cannot be read');
  const mixed = readBackup('{"media": [{"filePath": "/a.mp3"}, {"title": "no path"}, 3]}');
  assert.deepEqual(mixed.backup.media, [{ filePath: '/a.mp3' }]);
});

test('dropped URIs become local paths', () => {
  const cases = [
    ['file:///home/u/My%20Music/a%C3%A9.mp3', '/home/u/My Music/aé.mp3'],
    ['file://localhost/tmp/x.ogg', '/tmp/x.ogg'],
    ['file://other-host/tmp/x.ogg', null],
    ['https://example.com/a.mp3', null],
    ['# comment', null],
    ['', null],
  ];
  for (const [uri, want] of cases) assert.equal(pathFromUri(uri), want, uri);
});

test('update check result line', () => {
  const cases = [
    [null, 'muted', /unavailable right now/],
    [{ updateNeeded: true, latestVersion: '1.2' }, 'accent', /^Version 1\.2 is available — opening the download page…$/],
    [{ updateNeeded: false, error: 'offline' }, 'danger', /^Update check failed/],
    [{ updateNeeded: false, currentVersion: '1.1' }, 'success', /^You're up to date \(v1\.1\)\.$/],
  ];
  for (const [info, tone, text] of cases) {
    const line = updateResultLine(info);
    assert.equal(line.tone, tone);
    assert.match(line.text, text);
  }
});
