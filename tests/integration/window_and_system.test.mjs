// Window operations, dialogs, hand-offs to the desktop and the ways out of
// the program, through ostrel-bridge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Bridge, BridgeError } from '../e2e/bridge.mjs';
import { generateFixtures } from './fixtures.mjs';

const fixtures = generateFixtures();
const windowLines = (b) => b.lines.filter((l) => 'window' in l);
const pageFile = (b) => fileURLToPath(b.lines.find((l) => l.navigate).navigate);

test('every row of the binding table that exists here is bound, plus getMediaToken, the first screen of the library view, the audio/video extras and the library folder rows', async () => {
  const b = await Bridge.start();
  await b.close();
  assert.deepEqual([...b.bindings].sort(), [
    'win_minimize', 'win_maximize', 'win_video_fs', 'win_close', 'win_drag', 'win_resize',
    'openFile', 'openFolder', 'scanLibrary', 'addFileToLibrary', 'getLibrary', 'getMediaByType',
    'getMediaByArtist', 'getMediaByAlbum', 'getMediaByGenre', 'getArtists', 'getAlbums', 'getGenres',
    'searchMedia', 'getRecentlyAdded', 'getRecentlyPlayed', 'getMostPlayed', 'getFavorites',
    'toggleFavorite', 'removeFromLibrary', 'clearLibrary', 'probeFile', 'probeAndEnrichMedia',
    'recordPlay', 'getFileUrl', 'getMediaPort', 'uiReady', 'getLibraryHead', 'getThumbnail', 'getPlaylists',
    'createPlaylist', 'renamePlaylist', 'deletePlaylist', 'addToPlaylist', 'removeFromPlaylist',
    'getPlaylistTracks', 'reorderPlaylist', 'exportPlaylistM3U', 'getSettings', 'saveSettings',
    'removeFromPlaylistAt', 'savePlaylistM3U',
    'findLyrics', 'showInExplorer', 'playSystem', 'getAppVersion', 'checkForUpdate', 'openStorePage', 'getMediaToken',
    'nativePlay', 'nativeStop', 'nativePause', 'nativeSetVolume', 'nativeSetRate', 'nativeSeek',
    'nativeIsPlaying', 'nativeGetPosition',
    'openMiniPlayer', 'closeMiniPlayer', 'pushMiniState', 'pushPlayerState',
    'getAudioOutput', 'saveLyricsFile',
    'getLibraryFolders', 'removeLibraryFolder', 'restoreLibraryFolder', 'getUnavailableMedia', 'getStartupNotices',
    'restoreEntries', 'saveTextFile', 'openTextFile',
  ].sort());
});

test('window rows: minimise, maximise/restore, fullscreen once, drag, the eight edges', async () => {
  const b = await Bridge.start();
  try {
    const before = windowLines(b).length; // frameless + icon at start
    assert.equal(await b.call('win_minimize'), null);
    await b.call('win_maximize');
    await b.call('win_maximize');
    await b.call('win_video_fs', false); // not on: nothing
    await b.call('win_video_fs', true);
    await b.call('win_video_fs', true); // repeat: nothing
    await b.call('win_video_fs', false);
    await b.call('win_drag');
    for (const edge of ['left', 'right', 'top', 'top-left', 'top-right', 'bottom', 'bottom-left', 'bottom-right', 'center', 'LEFT']) {
      assert.equal(await b.call('win_resize', edge), null);
    }
    await assert.rejects(b.call('win_video_fs', 'yes'), BridgeError);
    await assert.rejects(b.call('win_resize'), BridgeError);
    const ops = windowLines(b).slice(before).map(({ window, ...rest }) => [window, rest]);
    assert.deepEqual(ops, [
      ['minimize', {}], ['maximize', {}], ['restore', {}],
      ['video_fs', { on: true }], ['video_fs', { on: false, restore: 'rectangle' }],
      ['drag', {}],
      ...['left', 'right', 'top', 'top-left', 'top-right', 'bottom', 'bottom-left', 'bottom-right']
        .map((edge) => ['resize', { edge }]),
    ]);
  } finally {
    await b.close();
  }
});

test('start-up: frameless window, icon and page from temporary files named by their patterns', async () => {
  const b = await Bridge.start();
  const icon = b.lines.find((l) => l.window === 'icon').path;
  const page = pageFile(b);
  assert.match(path.basename(icon), /^ostrel-icon-.+\.ico$/);
  assert.match(path.basename(page), /^ostrel-ui-.+\.html$/);
  assert.ok(b.lines.some((l) => l.window === 'frameless'));
  assert.ok(readFileSync(page, 'utf8').length > 0);
  assert.deepEqual(await b.close(), { code: 0, signal: null });
  assert.ok(!existsSync(page) && !existsSync(icon), 'temporary files are removed at exit');
});

test('an unwritable temporary folder loads the page as text and leaves nothing behind', async () => {
  const b = await Bridge.start({ env: { TMPDIR: '/nonexistent/ostrel' } });
  assert.ok(b.lines.some((l) => typeof l.html === 'number' && l.html > 0));
  assert.ok(!b.lines.some((l) => l.navigate || l.window === 'icon'));
  assert.deepEqual(await b.close(), { code: 0, signal: null });
});

test('dialogs: queued answers, cancel, the file filters; openFile adds the chosen file', async () => {
  const b = await Bridge.start();
  try {
    const song = path.join(fixtures, 'song.ogg');
    b.queueDialog(song);
    assert.equal(await b.call('openFile'), song);
    const fileDialog = b.lines.find((l) => l.dialog === 'file');
    assert.deepEqual(fileDialog.filters.map((f) => f.name), ['Media Files', 'All Files']);
    // The twenty extensions of old plus the ones added since (.oga, .aiff, .m4b, ...).
    assert.equal(fileDialog.filters[0].patterns.length, 29);
    assert.ok(fileDialog.filters[0].patterns.includes('*.oga'));
    assert.ok(fileDialog.filters[0].patterns.includes('*.opus'));
    // Taking the file in runs in the background; the page hears of the entry.
    const update = await b.waitFor((l) => l.eval?.includes('onLibraryDelta'));
    assert.ok(update.eval.includes(JSON.stringify(song).slice(1, -1)));
    assert.deepEqual((await b.call('getLibrary')).map((m) => m.filePath), [song]);
    b.queueDialog('');
    assert.equal(await b.call('openFile'), '');
    assert.equal((await b.call('getLibrary')).length, 1);
    b.queueDialog(fixtures);
    assert.equal(await b.call('openFolder'), fixtures);
    assert.equal(b.lines.find((l) => l.dialog === 'folder').title, 'Select Folder');
    b.queueDialog('');
    assert.equal(await b.call('openFolder'), '');
  } finally {
    await b.close();
  }
});

test('hand-offs to the desktop take the path as one value', async () => {
  const b = await Bridge.start();
  try {
    const odd = "/music/a b; rm -rf ~ $(x) 'q'.mp3";
    assert.deepEqual(await b.call('showInExplorer', odd), { ok: true });
    assert.deepEqual(await b.call('playSystem', odd), { ok: true });
    assert.equal(await b.call('openStorePage'), null);
    // The file manager is asked from the pool, so its line may come last.
    await b.waitFor((l) => l.shell === 'show');
    const shell = b.lines.filter((l) => l.shell);
    const of = (kind) => shell.filter((l) => l.shell === kind);
    assert.deepEqual(of('show'), [{ shell: 'show', path: odd }]);
    assert.deepEqual(of('open'), [{ shell: 'open', path: odd }]);
    assert.equal(of('url').length, 1);
    assert.match(of('url')[0].url, /^https:\/\/[^/]+\/app\?id=ostrel-media-player$/);
    assert.equal(await b.call('getAppVersion'), '1.1');
    await assert.rejects(b.call('getAppVersion', 1), BridgeError);
    await assert.rejects(b.call('noSuchFunction'), /unknown function/);
  } finally {
    await b.close();
  }
});

test('checkForUpdate answers at once and calls the page back with the update record', async () => {
  const b = await Bridge.start();
  try {
    const prefix = 'window.checkUpdateCallback && window.checkUpdateCallback(';
    const started = Date.now();
    assert.deepEqual(await b.call('checkForUpdate'), { async: true });
    // Whatever the network here does, the answer comes within the deadline.
    const line = await b.waitFor((l) => typeof l.eval === 'string' && l.eval.startsWith(prefix), 20000);
    assert.ok(Date.now() - started < 16000);
    const info = JSON.parse(line.eval.slice(prefix.length, -1));
    assert.equal(info.currentVersion, '1.1');
    assert.equal(typeof info.updateNeeded, 'boolean');
    assert.match(info.url, /^https:\/\/[^/]+\/app\?id=ostrel-media-player$/);
  } finally {
    await b.close();
  }
});
