// Library backup against the real host: the exported file's name and
// content, a round trip export -> clear -> import that restores entries,
// favourites, playlists and lyrics, and imports that must change nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { openSession, ROOT } from '../harness.mjs';

const FILES = ['tagged_v23.mp3', 'tagged_v24.mp3', 'song.flac', 'song.ogg'];
let session;
let page;
let work;
let media;

const toastSeen = (text) => page.waitForFunction((t) => [...document.querySelectorAll('.toast')]
  .some((el) => (t.endsWith('*') ? el.textContent.startsWith(t.slice(0, -1)) : el.textContent === t)),
text, { timeout: 30000 });

// What the host holds, keyed by file path so that new ids do not matter.
async function hostState() {
  return page.evaluate(async () => {
    const lib = (await getLibrary()) ?? [];
    const pathOf = new Map(lib.map((m) => [m.id, m.filePath]));
    const lists = (await getPlaylists()) ?? [];
    return {
      paths: lib.map((m) => m.filePath).sort(),
      favorites: lib.filter((m) => m.favorite).map((m) => m.filePath).sort(),
      playlists: lists.map((p) => [p.name, p.trackIds.map((i) => pathOf.get(i))]),
      lyrics: Object.entries(S.lyrics).map(([id, text]) => [pathOf.get(Number(id)), text]).sort(),
    };
  });
}

// The host's open dialog answers with `file` (the bridge's dialog queue).
async function importFile(file) {
  await page.evaluate(() => closeAllDialogs());
  await page.click('#settings-btn');
  await page.waitForSelector('.modal-settings');
  session.bridge.queueDialog(file);
  await page.click('.backup-import');
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'ostrel-backup-'));
  media = path.join(work, 'media');
  execFileSync(path.join(ROOT, 'tests/fixtures/generate.sh'), [media], { stdio: 'ignore' });
  session = await openSession();
  page = session.page;
  await page.waitForSelector('#app:not(.hidden)');
  await page.evaluate(async (paths) => {
    const ids = [];
    for (const p of paths) ids.push((await addFileToLibrary(p)).id);
    await toggleFavorite(ids[1]);
    const { id } = await createPlaylist('Evening');
    await addToPlaylist(id, ids[2]);
    await addToPlaylist(id, ids[0]);
    S.lyrics[ids[0]] = '[00:01.00]hello';
    await reloadLibrary();
  }, FILES.map((f) => path.join(media, f)));
});

after(async () => {
  await session?.close();
  rmSync(work, { recursive: true, force: true });
});

test('export, clear, import: entries, favourites, playlists and lyrics come back', async () => {
  const before = await hostState();
  assert.equal(before.paths.length, 4);
  await page.click('#settings-btn');
  const day = new Date().toISOString().slice(0, 10);
  // The save dialog is offered today's name; the user's answer is where it goes.
  const file = path.join(work, 'my backup.json');
  session.bridge.queueDialog(file);
  const offered = session.bridge.waitFor((l) => l.dialog === 'save', 20000, { includeSeen: false });
  await page.click('.backup-export');
  assert.equal((await offered).name, `ostrel-library-${day}.json`);
  await toastSeen('Library exported');
  const data = JSON.parse(readFileSync(file, 'utf8'));
  assert.deepEqual(Object.keys(data), ['version', 'exportedAt', 'media', 'playlists', 'lyrics']);
  assert.equal(data.media.length, 4);
  // A cancelled dialog writes nothing and says nothing.
  await page.evaluate(() => document.querySelectorAll('.toast').forEach((el) => el.remove()));
  session.bridge.queueDialog('');
  await page.click('.backup-export');
  await page.waitForTimeout(300);
  assert.equal(await page.locator('.toast').count(), 0);

  await page.evaluate(async () => {
    await clearLibrary();
    for (const p of (await getPlaylists()) ?? []) await deletePlaylist(p.id);
    S.lyrics = {};
    await reloadLibrary();
  });
  assert.deepEqual((await hostState()).paths, []);

  await importFile(file);
  await toastSeen('Imported 4 tracks');
  assert.deepEqual(await hostState(), before);
  assert.equal(await page.locator('.modal-overlay').count(), 0, 'dialogs closed');
  // A second import of the same file adds nothing twice.
  await importFile(file);
  await toastSeen('Imported 4 tracks');
  assert.deepEqual(await hostState(), before);
});

test('imports that are empty, foreign or damaged lose nothing', async () => {
  const before = await hostState();
  const cases = [
    ['empty.json', '{"version": 1, "media": []}', 'Imported 0 tracks'],
    ['foreign.json', '{"songs": [1, 2]}', 'This file is not a library backup'],
    ['damaged.json', '{"version": 1, "media": [{"filePath": "/x.mp3", "ti', 'This library backup is damaged and cannot be read'],
    ['missing.json', '{"media": [{"id": 9, "filePath": "/nowhere/gone.mp3"}]}', 'Imported 0 tracks · 1 file not found'],
  ];
  for (const [name, text, toast] of cases) {
    const file = path.join(work, name);
    writeFileSync(file, text);
    await page.evaluate(() => document.querySelectorAll('.toast').forEach((t) => t.remove()));
    await importFile(file);
    await toastSeen(toast);
    assert.deepEqual(await hostState(), before, name);
  }
});

test('a removal from the library is undone from its toast: same id, plays, favourite and playlist place', async () => {
  const before = await hostState();
  const picked = await page.evaluate(async () => {
    const list = (await getPlaylists()).find((p) => p.name === 'Evening');
    const id = list.trackIds[1];
    await recordPlay(id);
    await recordPlay(id);
    if (!(await getLibrary()).find((m) => m.id === id).favorite) await toggleFavorite(id);
    await reloadLibrary();
    return (await getLibrary()).find((m) => m.id === id);
  });
  await page.evaluate(() => document.querySelectorAll('.toast').forEach((t) => t.remove()));
  await page.evaluate((id) => handleMenuAction('remove', id), picked.id);
  await toastSeen('Removed from library*');
  await page.waitForFunction(async (id) => !(await getLibrary()).some((m) => m.id === id), picked.id);
  await page.click('.toast-action');
  await page.waitForFunction(async (id) => (await getLibrary()).some((m) => m.id === id), picked.id);
  const back = await page.evaluate(async (id) => ({
    entry: (await getLibrary()).find((m) => m.id === id),
    place: (await getPlaylists()).find((p) => p.name === 'Evening').trackIds.indexOf(id),
    shown: S.media.some((m) => m.id === id),
  }), picked.id);
  assert.equal(back.entry.playCount, picked.playCount);
  assert.equal(back.entry.favorite, true);
  assert.equal(back.entry.filePath, picked.filePath);
  assert.equal(back.place, 1);
  assert.equal(back.shown, true);
  const after = await hostState();
  assert.deepEqual(after.paths, before.paths);
  assert.deepEqual(after.playlists, before.playlists);
});
