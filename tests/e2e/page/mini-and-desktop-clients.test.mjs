// The page's side of the mini player window and of the desktop's media
// controls, in Chromium against a stand-in host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry, calls } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const HOST = ['pushMiniState', 'openMiniPlayer', 'closeMiniPlayer', 'pushPlayerState'];
const three = () => [1, 2, 3].map((id) => makeEntry(id, { duration: 6, thumbnail: id === 1 ? '/thumbs/one.jpg' : '' }));
const playFirst = (page) => page.evaluate(() => playMedia(S.media[0].id, S.media.map((m) => m.id)));
const waitPlaying = (page) => page.waitForFunction(() => {
  const a = document.getElementById('audio-el');
  return !a.paused && a.currentTime > 0.2;
}, null, { timeout: 15000 });
const miniActive = (page) => page.evaluate(() => document.querySelector('.b-mini').classList.contains('active'));

test('the mini player button opens and closes the window; a close from the window clears it', async () => {
  const { page, errors } = await openPage(browser, { media: three(), bound: HOST });
  await playFirst(page);
  await page.click('.b-mini');
  assert.equal(await miniActive(page), true);
  assert.equal((await calls(page, 'openMiniPlayer')).length, 1);
  await page.click('.b-mini');
  assert.equal(await miniActive(page), false);
  assert.equal((await calls(page, 'closeMiniPlayer')).length, 1);

  await page.click('.b-mini');
  await page.evaluate(() => { if (window.onMiniClosed) window.onMiniClosed(); });
  assert.equal(await miniActive(page), false);
  assert.equal((await calls(page, 'closeMiniPlayer')).length, 1, 'the host is not asked again');
  await page.evaluate(() => window.onMiniClosed());  // already closed: nothing
  assert.equal(await miniActive(page), false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('every progress update pushes the mini state; nothing is pushed with nothing current', async () => {
  const { page, errors } = await openPage(browser, { media: three(), bound: HOST });
  await page.waitForTimeout(300);
  assert.equal((await calls(page, 'pushMiniState')).length, 0);
  await page.evaluate(() => { S.settings.volume = 0.4; });
  await playFirst(page);
  await waitPlaying(page);
  const pushes = await calls(page, 'pushMiniState');
  assert.ok(pushes.length >= 2, `${pushes.length} pushes`);
  const last = JSON.parse(pushes.at(-1)[1]);
  assert.deepEqual(Object.keys(last), ['title', 'artist', 'thumbUrl', 'color', 'position', 'duration', 'volume', 'isMuted', 'isPlaying']);
  assert.equal(last.title, 'Track 1');
  assert.equal(last.artist, 'Artist 1');
  assert.equal(last.thumbUrl, 'http://127.0.0.1:47999/file?path=%2Fthumbs%2Fone.jpg&t=tok');
  assert.equal(last.color, '#3366cc');
  assert.equal(last.volume, 0.4);
  assert.equal(last.isMuted, false);
  assert.equal(last.isPlaying, true);
  assert.ok(last.position > 0 && last.duration > 5, JSON.stringify(last));
  // Volume 0 counts as muted; an entry without artist shows its album.
  await page.evaluate(() => { S.media[0].artist = ''; setVolume(0); });
  const muted = JSON.parse((await calls(page, 'pushMiniState')).at(-1)[1]);
  assert.equal(muted.isMuted, true);
  assert.equal(muted.artist, 'Album 1');
  assert.deepEqual(errors, []);
  await page.close();
});

// The last state reported to the desktop's media controls.
const reported = async (page) => JSON.parse((await calls(page, 'pushPlayerState')).at(-1)[1]);
// Seeks from the desktop, all in one go (the stand-in media cannot really
// seek, so the next progress event moves the position back): the page's
// position and the reported one after each command.
const seeksFromDesktop = (page, commands) => page.evaluate((commands) => commands.map(([c, v]) => {
  window.onMediaControl(c, v);
  const last = window.__calls.filter((x) => x[0] === 'pushPlayerState').at(-1);
  return [S.currentTime, JSON.parse(last[1]).position];
}), commands);

test('the desktop controls hear what plays, and their commands act like the page controls', async () => {
  const { page, errors } = await openPage(browser, { media: three(), bound: HOST });
  await playFirst(page);
  await waitPlaying(page);
  let s = await reported(page);
  assert.equal(s.status, 'Playing');
  assert.equal(s.id, 1);
  assert.equal(s.title, 'Track 1');
  assert.equal(s.album, 'Album 1');
  assert.equal(s.thumbnail, '/thumbs/one.jpg');
  assert.equal(s.loop, 'None');
  assert.equal(s.canNext, true);

  // Ticks of the same state are reported at most about once a second.
  const n0 = (await calls(page, 'pushPlayerState')).length;
  await page.waitForTimeout(2100);
  const ticks = (await calls(page, 'pushPlayerState')).length - n0;
  assert.ok(ticks >= 1 && ticks <= 4, `${ticks} reports in 2.1 s`);

  const act = (cmd, value) => page.evaluate(([c, v]) => window.onMediaControl(c, v), [cmd, value]);
  await act('pause');
  s = await reported(page);
  assert.equal(s.status, 'Paused');
  assert.equal(await page.evaluate(() => document.getElementById('audio-el').paused), true);
  await act('pause');  // already paused: stays paused
  assert.equal((await reported(page)).status, 'Paused');
  await act('playPause');
  assert.equal((await reported(page)).status, 'Playing');
  await act('next');
  assert.equal((await reported(page)).id, 2);
  // The next entry plays.
  await page.waitForFunction(() => {
    const a = document.getElementById('audio-el');
    return a.src.includes('track-2') && !a.paused && a.currentTime > 0.2;
  }, null, { timeout: 15000 });
  assert.deepEqual(await seeksFromDesktop(page, [['setPosition', 4], ['seekBy', 1.5], ['seekBy', -10]]),
    [[4, 4], [5.5, 5.5], [0, 0]]);
  await act('loop', 'Track');
  assert.equal(await page.evaluate(() => S.settings.repeatMode), 'one');
  assert.equal((await reported(page)).loop, 'Track');
  await act('shuffle', true);
  assert.equal(await page.evaluate(() => S.settings.shuffleOn), true);
  await act('shuffle', true);  // already on: stays on
  assert.equal(await page.evaluate(() => S.settings.shuffleOn), true);
  await act('volume', 0.3);
  assert.equal((await reported(page)).volume, 0.3);
  await act('rate', 1.5);
  assert.equal(await page.evaluate(() => document.getElementById('audio-el').playbackRate), 1.5);
  assert.equal((await reported(page)).rate, 1.5);
  await act('stop');
  assert.equal(await page.evaluate(() => S.isPlaying), false);
  await act('bogus');
  assert.deepEqual(errors, []);
  await page.close();
});
