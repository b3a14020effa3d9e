// Page-side rules of the visualisers, the immersive view, the video speed
// button and missing thumbnails, against the stand-in host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const painted = (page, sel) => page.evaluate((s) => {
  const c = document.querySelector(s);
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let n = 0;
  for (let i = 3; i < d.length; i += 4) if (d[i]) n++;
  return n;
}, sel);

test('immersive view: idle wave without a graph, the saved mode, the cached colour, Escape closes it and its loop', async () => {
  const media = [makeEntry(1, { duration: 8, thumbnail: '/thumbs/a.jpg' })];
  const { page, errors } = await openPage(browser, { media, settings: { visualizerMode: 2 } });
  await page.evaluate(() => playMedia(1, [1]));
  await page.click('.np-art');
  await page.waitForSelector('#fs-viz .fsv-canvas');
  assert.equal(await page.getAttribute('.fsv-mode.on', 'data-mode'), 'circle');
  assert.equal(await page.evaluate(() => ostrelAudio.graph.ready), false);
  // The stand-in thumbnail is a flat #cc3333 square; its colour redraws the view.
  await page.waitForFunction(() => S.colorCache['/thumbs/a.jpg'] === '#cc3333');
  await page.waitForTimeout(300);
  assert.ok(await painted(page, '.fsv-canvas') > 100, 'the idle wave is drawn');
  const frames = () => page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const orig = window.requestAnimationFrame;
    window.requestAnimationFrame = (fn) => { n++; return orig(fn); };
    setTimeout(() => { window.requestAnimationFrame = orig; resolve(n); }, 1500);
  }));
  assert.ok(await frames() > 2, 'animates while open');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#fs-viz').count(), 0);
  assert.equal(await page.evaluate(() => S.fsVizOpen), false);
  assert.equal(await frames(), 0, 'no frames once closed');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the strip runs only while the visualiser is on and an audio entry plays', async () => {
  const media = [makeEntry(1, { duration: 8 }), makeEntry(2, { mediaType: 'video', filePath: '/v/2.mp4' })];
  const { page, errors } = await openPage(browser, { media, settings: { visualizerOn: true } });
  await page.evaluate(() => playMedia(1, [1]));
  await page.waitForFunction(() => ostrelAudio.graph.ready && ostrelAudio.visualizerRunning());
  assert.equal(await page.isVisible('#visualizer-wrap'), true);
  // Thirty pictures a second, and the page is not woken for the display
  // frames in between (about sixty a second here).
  const asked = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const orig = window.requestAnimationFrame;
    window.requestAnimationFrame = (fn) => { n++; return orig(fn); };
    setTimeout(() => { window.requestAnimationFrame = orig; resolve(n); }, 2000);
  }));
  assert.ok(asked >= 40 && asked <= 66, `${asked} animation frames asked for in 2 s`);
  // A steady spectrum is drawn once and then left alone; a change is drawn.
  const draws = await page.evaluate(async () => {
    const real = ostrelAudio.graph.analyser;
    const level = { v: 120 };
    ostrelAudio.graph.analyser = { frequencyBinCount: 512, getByteFrequencyData: (d) => d.fill(level.v) };
    const g = document.getElementById('viz-canvas').getContext('2d');
    let n = 0;
    const orig = g.fillRect;
    g.fillRect = function (...a) { n++; return orig.apply(this, a); };
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    await wait(600);
    const steady = n;
    level.v = 200;
    await wait(300);
    g.fillRect = orig;
    ostrelAudio.graph.analyser = real;
    return { steady, changed: n - steady };
  });
  assert.equal(draws.steady, 64, 'the steady strip is drawn once (64 bars)');
  assert.equal(draws.changed, 64, 'and once again when the sound changes');
  await page.evaluate(() => togglePlay());
  await page.waitForFunction(() => !ostrelAudio.visualizerRunning());
  // The context is suspended soon after the pause, so a paused player is idle.
  await page.waitForFunction(() => ostrelAudio.graph.ctx.state === 'suspended', null, { timeout: 5000 });
  await page.evaluate(() => togglePlay());
  await page.waitForFunction(() => ostrelAudio.visualizerRunning() && ostrelAudio.graph.ctx.state === 'running');
  // A video plays outside the graph: the strip stops, and starts again with
  // the next audio entry.
  await page.evaluate(() => playMedia(2, [1, 2]));
  await page.waitForFunction(() => !ostrelAudio.visualizerRunning() && S.isPlaying);
  await page.evaluate(() => playMedia(1, [1, 2]));
  await page.waitForFunction(() => ostrelAudio.visualizerRunning());
  assert.deepEqual(errors, []);
  await page.close();
});

test('video speed button cycles back to 1x after six presses; a missing thumbnail shows the placeholder', async () => {
  const { page, errors } = await openPage(browser, { media: [makeEntry(1), makeEntry(2)] });
  let asked = 0;
  await page.route((url) => url.searchParams.get('path') === '/thumbs/gone.jpg', (r) => {
    asked++;
    r.fulfill({ status: 404, body: '' });
  });
  await page.evaluate(() => window.onThumbnailReady('/media/track-1.wav', '/thumbs/gone.jpg'));
  // The card had the placeholder before it had a thumbnail: wait for the
  // picture to be asked for and to fail.
  for (let i = 0; i < 100 && asked < 1; i++) await page.waitForTimeout(50);
  await page.waitForFunction(() => !document.querySelector('.media-card[data-id="1"] img')
    && document.querySelector('.media-card[data-id="1"] .thumb-ph'), null, { timeout: 5000 });
  assert.equal(asked, 1);
  // Redrawn (a search keystroke, say), the card shows the placeholder at
  // once and the missing file is not asked for again...
  await page.fill('#search-input', 'Track');
  await page.fill('#search-input', '');
  await page.waitForSelector('.media-card[data-id="1"] .thumb-ph');
  assert.equal(await page.locator('.media-card[data-id="1"] img').count(), 0);
  assert.equal(asked, 1);
  // ...until the host announces that thumbnail again.
  await page.evaluate(() => window.onThumbnailReady('/media/track-1.wav', '/thumbs/gone.jpg'));
  for (let i = 0; i < 100 && asked < 2; i++) await page.waitForTimeout(50);
  assert.equal(asked, 2);
  const labels = [];
  for (let i = 0; i < 6; i++) {
    await page.evaluate(() => document.getElementById('v-speed').click());
    labels.push(await page.textContent('#v-speed'));
  }
  assert.deepEqual(labels, ['1.25x', '1.5x', '2x', '0.5x', '0.75x', '1x']);
  assert.deepEqual(errors, []);
  await page.close();
});
