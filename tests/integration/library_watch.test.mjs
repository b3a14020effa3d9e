// Tags read in the background after a scan, and a scanned folder that
// stays in step with the disk while the player runs: a file written in
// chunks is taken in once, when complete; a deleted file shows as
// unavailable and comes back; a rename keeps the entry.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, openSync, writeSync, closeSync, readFileSync, renameSync, unlinkSync, statSync } from 'node:fs';
import path from 'node:path';
import { Bridge } from '../e2e/bridge.mjs';
import { FIXTURES, generateFixtures, musicFolder, sleep } from './fixtures.mjs';

generateFixtures();
let b;
let music;

before(async () => {
  music = musicFolder(['tagged_v23.mp3', 'song.flac']);
  b = await Bridge.start();
});
after(async () => {
  assert.deepEqual(await b.close(), { code: 0, signal: null });
  music.cleanup();
});

const parsedCalls = (name) => b.evals()
  .filter((e) => e.startsWith(`window.${name}&&window.${name}(`))
  .map((e) => JSON.parse(JSON.parse(e.slice(e.indexOf('(') + 1, -1))));
const deltas = () => parsedCalls('onLibraryDelta').flat();
const unavailableNow = () => parsedCalls('onMediaAvailability').at(-1)?.unavailable ?? [];
const progressDone = (n) => (l) => l.eval === `window.onTagProgress&&window.onTagProgress(${n},${n})`;

async function until(check, what, ms = 15000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return;
    await sleep(100);
  }
  assert.fail(`timed out waiting for ${what}`);
}

test('a scan is followed by the tags, without playing anything; the folder is remembered', async () => {
  // A path that is not there and a single file (this test, not media) are
  // scanned but not remembered.
  const scanned = () => b.evals().filter((e) => e.startsWith('window.scanLibraryCallback(')).length;
  for (const p of [path.join(music.dir, 'missing'), new URL(import.meta.url).pathname]) {
    const before = scanned();
    await b.call('scanLibrary', p);
    await until(() => scanned() > before, `the scan of ${p}`);
  }
  assert.deepEqual(await b.call('getLibraryFolders'), []);
  await b.call('scanLibrary', music.dir);
  await b.waitFor(progressDone(2), 30000);
  assert.deepEqual((await b.call('getArtists')).sort(), ['The Testers']);
  assert.deepEqual((await b.call('getAlbums')).sort(), ['Generated Sounds', 'Lossless']);
  const lib = await b.call('getLibrary');
  assert.ok(lib.every((m) => m.codec && m.duration > 0));
  // The scan's own entries travel the same way, still unread: count the read ones.
  assert.deepEqual(deltas().filter((m) => m.codec).map((m) => m.id).sort(), lib.map((m) => m.id).sort());
  assert.deepEqual(await b.call('getLibraryFolders'), [music.dir]);
  assert.deepEqual((await b.call('getSettings')).libraryFolders, [music.dir]);
  // A settings record saved by the page keeps the host's folder list.
  await b.call('saveSettings', { theme: 'dark' });
  assert.deepEqual(await b.call('getLibraryFolders'), [music.dir]);
});

test('a file written in chunks is taken in once, when complete, with its tags', async () => {
  const bytes = readFileSync(path.join(FIXTURES, 'song.ogg'));
  const target = path.join(music.dir, 'arrived.ogg');
  const fd = openSync(target, 'w');
  const third = Math.ceil(bytes.length / 3);
  for (let i = 0; i < 3; i++) {
    writeSync(fd, bytes.subarray(i * third, (i + 1) * third));
    await sleep(250);
    assert.equal((await b.call('getLibrary')).filter((m) => m.filePath === target).length, 0, 'not while written');
  }
  closeSync(fd);
  const written = Date.now();
  await until(async () => (await b.call('getLibrary')).some((m) => m.filePath === target && m.codec), 'the new file');
  assert.ok(Date.now() - written < 6000, 'taken in within a few seconds');
  const entries = (await b.call('getLibrary')).filter((m) => m.filePath === target);
  assert.equal(entries.length, 1);
  assert.equal(entries[0].fileSize, bytes.length);
  assert.equal(entries[0].title, 'Ogg Song');
});

test('a deleted file is kept but unavailable, and available again when it returns', async () => {
  const file = path.join(music.dir, 'song.flac');
  const entry = (await b.call('getLibrary')).find((m) => m.filePath === file);
  unlinkSync(file);
  await until(() => unavailableNow().includes(entry.id), 'unavailable');
  assert.ok((await b.call('getLibrary')).some((m) => m.id === entry.id), 'entry kept');
  assert.deepEqual(await b.call('getUnavailableMedia'), [entry.id]);
  copyFileSync(path.join(FIXTURES, 'song.flac'), file);
  await until(() => !unavailableNow().includes(entry.id), 'available again');
  assert.equal((await b.call('getLibrary')).filter((m) => m.filePath === file).length, 1);
});

test('a rename keeps the id, the plays and the favourite', async () => {
  const from = path.join(music.dir, 'tagged_v23.mp3');
  const to = path.join(music.dir, 'renamed.mp3');
  const entry = (await b.call('getLibrary')).find((m) => m.filePath === from);
  await b.call('recordPlay', entry.id);
  await b.call('toggleFavorite', entry.id);
  renameSync(from, to);
  await until(async () => (await b.call('getLibrary')).some((m) => m.filePath === to), 'the rename');
  const lib = await b.call('getLibrary');
  const moved = lib.find((m) => m.filePath === to);
  assert.equal(moved.id, entry.id);
  assert.equal(moved.playCount, 1);
  assert.equal(moved.favorite, true);
  assert.equal(moved.title, 'First Light');
  assert.ok(!lib.some((m) => m.filePath === from));
  assert.ok(statSync(to).size > 0);
});

test('removing a library folder forgets it; its entries stay', async () => {
  const before = (await b.call('getLibrary')).length;
  assert.deepEqual(await b.call('removeLibraryFolder', music.dir), { ok: true });
  assert.deepEqual(await b.call('getLibraryFolders'), []);
  assert.deepEqual(await b.call('removeLibraryFolder', music.dir), { ok: false });
  assert.equal((await b.call('getLibrary')).length, before);
  // Undo remembers it again; what is not a folder is refused.
  for (const [path, ok] of [[music.dir, true], [`${music.dir}/nowhere`, false], ['relative/dir', false], ['', false]]) {
    assert.deepEqual(await b.call('restoreLibraryFolder', path), { ok }, path);
  }
  assert.deepEqual(await b.call('getLibraryFolders'), [music.dir]);
  assert.equal((await b.call('getLibrary')).length, before);
});
