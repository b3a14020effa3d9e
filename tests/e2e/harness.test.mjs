// The harness itself: calls from the page reach the bridge, rejections come
// back as rejections, dialog answers are taken from the queue, and scripts
// the host evaluates run in the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { openSession, ROOT } from './harness.mjs';

const PAGE = path.join(ROOT, 'tests/e2e/pages/bridge-check.html');
let session;
let music;

before(async () => {
  music = mkdtempSync(path.join(tmpdir(), 'ostrel-music-'));
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=1',
    path.join(music, "it's a \"song\".wav")]);
  session = await openSession({ pagePath: PAGE });
});

after(async () => {
  const exit = await session?.close();
  rmSync(music, { recursive: true, force: true });
  assert.deepEqual(exit, { code: 0, signal: null });
});

test('every bound name is a page global that answers through the bridge', async () => {
  const { page, bridge } = session;
  assert.ok(bridge.bindings.includes('getLibrary'));
  const missing = await page.evaluate((names) => names.filter((n) => typeof window[n] !== 'function'), bridge.bindings);
  assert.deepEqual(missing, []);
  assert.equal(await page.evaluate(() => getAppVersion()), '1.1');
  assert.deepEqual(await page.evaluate(() => createPlaylist('Road trip')), { id: 1 });
  assert.deepEqual(await page.evaluate(() => createPlaylist('Road trip')),
    { error: 'A playlist with this name already exists' });
});

test('a refused argument rejects the promise in the page', async () => {
  const outcome = await session.page.evaluate(() => toggleFavorite(1.5).then(() => 'resolved', (e) => `rejected: ${e.message ?? e}`));
  assert.match(outcome, /^rejected: .*toggleFavorite/);
});

test('dialog answers come from the queue; scan callbacks are evaluated in the page', async () => {
  const { page, bridge } = session;
  bridge.queueDialog(music);
  const chosen = await page.evaluate(() => openFolder());
  assert.equal(chosen, music);
  assert.deepEqual(await page.evaluate((p) => scanLibrary(p), chosen), { async: true });
  await page.waitForFunction(() => window.received.some((r) => r[0] === 'scan'), null, { timeout: 60000 });
  assert.deepEqual(await page.evaluate(() => window.received.find((r) => r[0] === 'scan')), ['scan', 1, '']);
  const library = await page.evaluate(() => getLibrary());
  assert.equal(library.length, 1);
  assert.equal(library[0].filePath, path.join(music, "it's a \"song\".wav"));
  bridge.queueDialog('');
  assert.equal(await page.evaluate(() => openFolder()), '');
  assert.deepEqual(session.errors, []);
});
