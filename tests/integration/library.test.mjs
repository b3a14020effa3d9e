// Library, query, playlist and settings rows through ostrel-bridge, with the
// edge cases of each: empty scan path, duplicate playlist names, unknown ids,
// refused arguments.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { Bridge, BridgeError } from '../e2e/bridge.mjs';
import { generateFixtures, musicFolder, sleep } from './fixtures.mjs';

generateFixtures();
const SONGS = ['tagged_v23.mp3', 'tagged_v24.mp3', 'song.flac', 'song.ogg', 'clip.mp4', 'notes.txt'];
let b;
let music;

before(async () => {
  music = musicFolder(SONGS);
  // These rows check what a scan itself records: the background tag reader
  // is kept off the scanned files (its test hook stops it on them).
  b = await Bridge.start({ env: { OSTREL_TAG_WORKER_ABORT_MARK: 'ostrel-music-' } });
});
after(async () => {
  assert.deepEqual(await b.close(), { code: 0, signal: null });
  music.cleanup();
});

const scanEvals = () => b.evals().filter((e) => e.startsWith('window.scanLibraryCallback('));

test('scanLibrary: empty path refused without a callback; a scan reports its count, a rescan 0', async () => {
  assert.deepEqual(await b.call('scanLibrary', ''), { error: 'no path' });
  await assert.rejects(b.call('scanLibrary', 5), BridgeError);
  await sleep(300);
  assert.deepEqual(scanEvals(), []);
  assert.deepEqual(await b.call('scanLibrary', music.dir), { async: true });
  await b.waitFor((l) => l.eval === "window.scanLibraryCallback(5, '')");
  assert.deepEqual(await b.call('scanLibrary', music.dir), { async: true });
  await b.waitFor((l) => l.eval === "window.scanLibraryCallback(0, '')");
  assert.deepEqual(scanEvals(), ["window.scanLibraryCallback(5, '')", "window.scanLibraryCallback(0, '')"]);
});

test('addFileToLibrary: unsupported refused, a present entry answers its id', async () => {
  assert.deepEqual(await b.call('addFileToLibrary', path.join(music.dir, 'notes.txt')), { error: 'unsupported or invalid' });
  const lib = await b.call('getLibrary');
  const flac = lib.find((m) => m.filePath.endsWith('song.flac'));
  assert.deepEqual(await b.call('addFileToLibrary', flac.filePath), { id: flac.id });
});

test('queries answer lists of entries and texts', async () => {
  const lib = await b.call('getLibrary');
  assert.equal(lib.length, 5);
  assert.deepEqual(Object.keys(lib[0]), ['id', 'filePath', 'title', 'artist', 'album', 'genre', 'year',
    'duration', 'durationStr', 'bitrate', 'codec', 'width', 'height', 'sampleRate', 'channels', 'fileSize',
    'mediaType', 'thumbnail', 'color', 'dateAdded', 'dateModified', 'playCount', 'lastPlayed', 'favorite']);
  assert.equal((await b.call('getMediaByType', 'video')).length, 1);
  assert.equal((await b.call('getMediaByType', 'audio')).length, 4);
  assert.ok((await b.call('getArtists')).includes('Unknown Artist'));
  // An absent list travels as null.
  const listOrNull = (v) => v === null || (Array.isArray(v) && v.every((t) => typeof t === 'string'));
  assert.ok(listOrNull(await b.call('getAlbums')));
  assert.ok(listOrNull(await b.call('getGenres')));
  assert.equal((await b.call('getMediaByArtist', 'Unknown Artist')).length, 5);
  assert.equal((await b.call('getMediaByAlbum', 'Unknown Album')).length, 5);
  assert.ok([null, 0].includes((await b.call('getMediaByGenre', 'No Such Genre'))?.length ?? null));
  assert.equal((await b.call('searchMedia', 'clip')).length, 1);
  assert.equal((await b.call('getRecentlyAdded')).length, 5);
  await assert.rejects(b.call('getRecentlyAdded', 10), BridgeError);
});

test('favourites and plays, including ids that match nothing and refused ids', async () => {
  const [first] = await b.call('getLibrary');
  assert.deepEqual(await b.call('toggleFavorite', first.id), { ok: true, favorite: true });
  assert.deepEqual((await b.call('getFavorites')).map((m) => m.id), [first.id]);
  assert.deepEqual(await b.call('toggleFavorite', 9999), { ok: true, favorite: false });
  for (const bad of [1.5, String(first.id), true, [first.id]]) {
    await assert.rejects(b.call('toggleFavorite', bad), BridgeError);
  }
  await assert.rejects(b.call('toggleFavorite'), BridgeError);
  assert.deepEqual((await b.call('getFavorites')).map((m) => m.id), [first.id], 'refused calls change nothing');

  const played = await b.call('recordPlay', first.id);
  assert.equal(played.ok, true);
  assert.equal(played.id, first.id);
  assert.equal(played.playCount, 1);
  assert.match(played.lastPlayed, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$/);
  assert.deepEqual(Object.keys(played), ['ok', 'id', 'lastPlayed', 'playCount']);
  assert.deepEqual(await b.call('recordPlay', 9999), { ok: true, id: 9999, lastPlayed: '', playCount: 0 });
  assert.deepEqual((await b.call('getRecentlyPlayed')).map((m) => m.id), [first.id]);
  assert.deepEqual((await b.call('getMostPlayed')).map((m) => m.id)[0], first.id);
});

test('playlists: default name, exact duplicate check, rename without it, unknown ids', async () => {
  const lib = await b.call('getLibrary');
  const { id: p1 } = await b.call('createPlaylist', '');
  assert.deepEqual(await b.call('createPlaylist', ''), { error: 'A playlist with this name already exists' });
  assert.deepEqual(await b.call('createPlaylist', 'New Playlist'), { error: 'A playlist with this name already exists' });
  const { id: p2 } = await b.call('createPlaylist', 'new playlist');
  assert.ok(p2 > p1);
  const { id: p3 } = await b.call('createPlaylist', ' New Playlist');
  assert.ok(p3 > p2, 'no trimming');
  assert.deepEqual(await b.call('renamePlaylist', p3, 'New Playlist'), { ok: true });
  assert.deepEqual(await b.call('renamePlaylist', p2, ''), { ok: true });
  await assert.rejects(b.call('renamePlaylist', p2), BridgeError);

  for (const m of lib.slice(0, 3)) assert.deepEqual(await b.call('addToPlaylist', p1, m.id), { ok: true });
  assert.deepEqual(await b.call('addToPlaylist', 9999, lib[0].id), { ok: true });
  assert.deepEqual(await b.call('removeFromPlaylist', p1, lib[1].id), { ok: true });
  assert.deepEqual(await b.call('removeFromPlaylist', 9999, 9999), { ok: true });
  assert.deepEqual(await b.call('reorderPlaylist', p1, [lib[2].id, lib[0].id]), { ok: true });
  await assert.rejects(b.call('reorderPlaylist', p1, [1.5]), BridgeError);
  await assert.rejects(b.call('reorderPlaylist', p1, 'x'), BridgeError);
  assert.deepEqual((await b.call('getPlaylistTracks', p1)).map((m) => m.id), [lib[2].id, lib[0].id]);
  assert.ok([null, 0].includes((await b.call('getPlaylistTracks', 9999))?.length ?? null));

  const lists = await b.call('getPlaylists');
  assert.deepEqual(lists.map((p) => p.name), ['New Playlist', '', 'New Playlist']);
  assert.deepEqual(Object.keys(lists[0]), ['id', 'name', 'tracks', 'trackIds', 'created', 'modified']);
  assert.equal(lists[0].tracks, 2);

  const m3u = await b.call('exportPlaylistM3U', p1);
  assert.ok(m3u.startsWith('#EXTM3U'), m3u);
  assert.ok(m3u.includes(lib[2].filePath));
  assert.equal(typeof await b.call('exportPlaylistM3U', 9999), 'string');

  assert.deepEqual(await b.call('deletePlaylist', p2), { ok: true });
  assert.deepEqual(await b.call('deletePlaylist', 9999), { ok: true });
  assert.equal((await b.call('getPlaylists')).length, 2);
});

test('removing by position takes the row picked among equal ones; the M3U goes to the chosen file', async () => {
  const [x, y] = await b.call('getLibrary');
  const { id: p } = await b.call('createPlaylist', 'Road/Trip');
  for (const m of [x, y, x]) await b.call('addToPlaylist', p, m.id);
  const ids = async () => (await b.call('getPlaylists')).find((l) => l.id === p).trackIds;
  // The last row, not the first equal one (which removeFromPlaylist takes).
  assert.deepEqual(await b.call('removeFromPlaylistAt', p, 2), { ok: true });
  assert.deepEqual(await ids(), [x.id, y.id]);
  for (const [pid, at] of [[p, 2], [p, -1], [9999, 0]]) {
    assert.deepEqual(await b.call('removeFromPlaylistAt', pid, at), { ok: false }, `${pid} ${at}`);
  }
  assert.deepEqual(await ids(), [x.id, y.id]);
  await assert.rejects(b.call('removeFromPlaylistAt', p, 0.5), BridgeError);

  const file = path.join(b.home, 'exported.m3u');
  b.queueDialog(file);
  assert.deepEqual(await b.call('savePlaylistM3U', p, 'Road/Trip'), { ok: true, path: file });
  const asked = b.lines.filter((l) => l.dialog === 'save').at(-1);
  assert.equal(asked.name, 'Road_Trip.m3u');
  const text = readFileSync(file, 'utf8');
  assert.equal(text, `${await b.call('exportPlaylistM3U', p)}\n`);
  assert.ok(text.includes(x.filePath) && text.includes(y.filePath));
  b.queueDialog('');
  assert.deepEqual(await b.call('savePlaylistM3U', p, 'Road/Trip'), { cancelled: true });
  await b.call('deletePlaylist', p);
});

test('settings: read, save a decoded copy (absent keys empty, values out of bounds default), stored on disk', async () => {
  const s = await b.call('getSettings');
  assert.equal(typeof s.theme, 'string');
  assert.deepEqual(await b.call('saveSettings', { ...s, theme: 'dark', volume: 0.25 }), { ok: true });
  const again = await b.call('getSettings');
  assert.equal(again.theme, 'dark');
  assert.equal(again.volume, 0.25);
  const stored = JSON.parse(readFileSync(path.join(b.home, 'OstrelMediaPlayer/settings.json'), 'utf8'));
  assert.equal(stored.theme, 'dark');
  assert.deepEqual(await b.call('saveSettings', { language: 'de', volume: 40, unknownKey: 1 }), { ok: true });
  const partial = await b.call('getSettings');
  assert.equal(partial.language, 'en');
  assert.equal(partial.volume, 0.8);
  assert.equal(partial.theme, '');
  await assert.rejects(b.call('saveSettings', 'dark'), BridgeError);
  await b.call('saveSettings', s);
});

test('remove and clear: unknown ids are no error; clearing empties the library', async () => {
  const lib = await b.call('getLibrary');
  assert.deepEqual(await b.call('removeFromLibrary', 9999), { ok: true });
  assert.deepEqual(await b.call('removeFromLibrary', lib[0].id), { ok: true });
  assert.equal((await b.call('getLibrary')).length, lib.length - 1);
  await assert.rejects(b.call('removeFromLibrary', 2.5), BridgeError);
  assert.deepEqual(await b.call('clearLibrary'), { ok: true });
  assert.ok([null, 0].includes((await b.call('getLibrary'))?.length ?? null));
});

test('getStartupNotices: a cut library is recovered and reported once; a normal start has nothing to say', async () => {
  const home = mkdtempSync(path.join(tmpdir(), 'ostrel-home-'));
  try {
    mkdirSync(path.join(home, 'OstrelMediaPlayer'));
    const entries = [1, 2, 3].map((id) => `{"id": ${id}, "filePath": "/m/${id}.mp3", "mediaType": "audio"}`);
    const whole = `{"media": [${entries.join(', ')}], "playlists": null, "nextId": 4, "nextPid": 1}`;
    writeFileSync(path.join(home, 'OstrelMediaPlayer', 'library.json'), whole.slice(0, whole.indexOf('{"id": 3')));
    const first = await Bridge.start({ home });
    const notices = await first.call('getStartupNotices');
    await first.close();
    const kept = readdirSync(path.join(home, 'OstrelMediaPlayer')).filter((n) => n.startsWith('library.json.bad-'));
    assert.equal(kept.length, 1);
    assert.deepEqual(notices, [`Your library file was damaged. 2 of its entries were recovered; the damaged file was kept as ${kept[0]}`]);
    const again = await Bridge.start({ home });
    assert.deepEqual(await again.call('getStartupNotices'), []);
    assert.equal((await again.call('getLibrary')).length, 2);
    await again.close();
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('addFileToLibrary and probeFile refuse a FIFO and a link to /dev/zero at once, with the reason', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'ostrel-special-'));
  try {
    const fifo = path.join(dir, 'pipe.mp3');
    execFileSync('mkfifo', [fifo]);
    const zero = path.join(dir, 'zero.mp3');
    symlinkSync('/dev/zero', zero);
    for (const p of [fifo, zero]) {
      assert.deepEqual(await b.call('addFileToLibrary', p), { error: `not a regular file: ${p}` });
      const began = Date.now();
      assert.equal((await b.call('probeFile', p)).mediaType, 'unknown');
      assert.ok(Date.now() - began < 2000);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
