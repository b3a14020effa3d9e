// The built page against the real host (ostrel-bridge): a folder of
// generated media is added through the page's own button, shows up in every
// entry view with the right counts, and an audio file really plays from the
// media server and is counted once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { openSession, ROOT } from '../harness.mjs';

const AUDIO = ['.mp3', '.flac', '.wav', '.ogg', '.aac', '.wma', '.m4a', '.opus'];
const VIDEO = ['.mp4', '.mkv', '.avi', '.mov', '.wmv', '.flv', '.webm', '.m4v', '.mpg', '.mpeg', '.3gp', '.ts'];

let session;
let media;
let audio = 0;
let video = 0;

before(async () => {
  media = mkdtempSync(path.join(tmpdir(), 'ostrel-page-media-'));
  execFileSync(path.join(ROOT, 'tests/fixtures/generate.sh'), [media], { stdio: 'ignore' });
  for (const f of readdirSync(media)) {
    const ext = path.extname(f).toLowerCase();
    if (AUDIO.includes(ext)) audio++;
    if (VIDEO.includes(ext)) video++;
  }
  session = await openSession();
  await session.page.waitForSelector('#app:not(.hidden)');
});

after(async () => {
  await session?.close();
  rmSync(media, { recursive: true, force: true });
});

test('a scanned folder appears in every entry view with the right counts', async () => {
  const { page, bridge } = session;
  assert.ok(audio >= 3 && video >= 1, `fixtures: ${audio} audio, ${video} video`);
  const all = audio + video;
  bridge.queueDialog(media);
  await page.click('#add-folder-btn');
  await page.waitForFunction((n) => [...document.querySelectorAll('.toast')]
    .some((t) => t.textContent === `${n} files added`), all, { timeout: 30000 });
  const badge = (view) => page.textContent(`.nav-item[data-view="${view}"] .nav-badge`);
  assert.equal(await badge('library'), String(all));
  assert.equal(await badge('music'), String(audio));
  assert.equal(await badge('video'), String(video));
  assert.equal(await badge('recent'), String(all));
  assert.equal(await page.locator('.nav-item[data-view="favorites"] .nav-badge').count(), 0);
  const views = [
    ['library', `${all} tracks`, all], ['music', `${audio} songs`, audio], ['video', `${video} videos`, video],
    ['recent', `${all} tracks`, all],
  ];
  for (const [view, subtitle, cards] of views) {
    await page.click(`.nav-item[data-view="${view}"]`);
    await page.waitForFunction((n) => document.querySelectorAll('#media-holder .media-card').length === n, cards);
    assert.equal(await page.textContent('.view-sub'), subtitle, view);
  }
  await page.click('.nav-item[data-view="favorites"]');
  assert.equal(await page.textContent('.empty-title'), 'No favorites yet');
  // Nothing has been played yet.
  await page.click('.nav-item[data-view="mostplayed"]');
  assert.equal(await page.textContent('.empty-title'), 'Nothing played yet');
  await page.click('.nav-item[data-view="library"]');
  assert.deepEqual(session.errors, []);
});

test('an audio entry plays from the media server, is probed and counted once', async () => {
  const { page } = session;
  await page.click('.nav-item[data-view="music"]');
  const wav = path.join(media, 'song.wav');
  const id = await page.evaluate((p) => S.media.find((m) => m.filePath === p).id, wav);
  await page.click(`.media-card[data-id="${id}"]`);
  await page.waitForFunction(() => document.getElementById('audio-el').currentTime > 0.3, null, { timeout: 20000 });
  const src = await page.getAttribute('#audio-el', 'src');
  assert.match(src, /^http:\/\/127\.0\.0\.1:\d+\/file\?path=.*&t=[0-9a-f]{32}$/);
  assert.equal(await page.textContent('.np-title'), await page.evaluate((i) => S.media.find((m) => m.id === i).title, id));
  // The fast scan left the length at 0; the first play probes it.
  await page.waitForFunction((i) => S.media.find((m) => m.id === i).duration > 0, id, { timeout: 20000 });
  await page.waitForTimeout(500);
  const host = await page.evaluate((i) => getLibrary().then((l) => l.find((m) => m.id === i)), id);
  assert.equal(host.playCount, 1);
  assert.ok(host.lastPlayed);
  assert.ok(host.duration > 0);
  // Without the token the server gives nothing away.
  const bare = src.replace(/&t=[0-9a-f]+$/, '');
  const status = await page.evaluate((u) => fetch(u).then((r) => r.status, () => 'failed'), bare);
  assert.notEqual(status, 200);
  assert.deepEqual(session.errors, []);
});
