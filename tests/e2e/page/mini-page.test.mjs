// The mini player page in headless Chromium with a stand-in host: the state
// it polls, what it draws, and the actions it sends back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';
import { launchBrowser } from './mock-host.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const MINI_URL = pathToFileURL(path.join(root, 'ui/mini.html')).href;
const ART = 'data:image/svg+xml,' + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#c33"/></svg>');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// The page with bound functions that answer from window.__answer (a state
// text, or an Error to reject) and record every call in window.__calls.
async function openMini({ bound = true } = {}) {
  const page = await browser.newPage({ viewport: { width: 330, height: 380 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (bound) {
    await page.addInitScript(() => {
      window.__calls = [];
      window.__answer = '{}';
      window.getMiniState = async () => {
        window.__calls.push(['getMiniState']);
        if (window.__answer instanceof Error) throw window.__answer;
        return window.__answer;
      };
      for (const name of ['miniAction', 'miniClose', 'miniDrag']) {
        window[name] = async (...args) => { window.__calls.push([name, ...args]); return null; };
      }
    });
  }
  await page.goto(MINI_URL);
  return { page, errors };
}

const polls = (page) => page.evaluate(() => window.__calls.filter((c) => c[0] === 'getMiniState').length);
const actions = (page) => page.evaluate(() => window.__calls.filter((c) => c[0] !== 'getMiniState'));

// Sets the host's answer and waits until two more polls have happened.
// `undefined` keeps the current answer.
async function answer(page, value) {
  if (value !== undefined) await page.evaluate((v) => { window.__answer = v; }, value);
  const start = await polls(page);
  await page.waitForFunction((n) => window.__calls.filter((c) => c[0] === 'getMiniState').length >= n + 2, start);
}

function read(page) {
  return page.evaluate(() => ({
    title: document.getElementById('title').textContent,
    artist: document.getElementById('artist').textContent,
    pos: document.getElementById('pos').textContent,
    len: document.getElementById('len').textContent,
    seek: document.getElementById('seek-fill').style.width,
    vol: document.getElementById('vol-fill').style.width,
    turning: getComputedStyle(document.getElementById('disc')).animationPlayState,
    pauseShown: getComputedStyle(document.querySelector('#play .icon-pause')).display !== 'none',
    mutedShown: getComputedStyle(document.querySelector('#mute .icon-muted')).display !== 'none',
    img: document.querySelector('#label img')?.getAttribute('src') ?? null,
    noteShown: !document.getElementById('note').hidden,
  }));
}

const PLAYING = JSON.stringify({
  title: 'Blue in Green', artist: 'Miles', thumbUrl: ART, color: '#123456',
  position: 30, duration: 120, volume: 0.37, isMuted: false, isPlaying: true,
});

test('before anything is pushed: Nothing playing, 0:00 twice, no progress', async () => {
  const { page, errors } = await openMini();
  await answer(page, '{}');
  assert.deepEqual(await read(page), {
    title: 'Nothing playing', artist: '', pos: '0:00', len: '0:00', seek: '0%', vol: '80%',
    turning: 'paused', pauseShown: false, mutedShown: false, img: null, noteShown: true,
  });
  // Polling runs about twice a second.
  const n0 = await polls(page);
  await page.waitForTimeout(1600);
  const n = (await polls(page)) - n0;
  assert.ok(n >= 2 && n <= 5, `${n} polls in 1.6 s`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a playing state is drawn; bad answers change nothing', async () => {
  const { page, errors } = await openMini();
  await answer(page, PLAYING);
  const shown = await read(page);
  assert.deepEqual(shown, {
    title: 'Blue in Green', artist: 'Miles', pos: '0:30', len: '2:00', seek: '25%', vol: '37%',
    turning: 'running', pauseShown: true, mutedShown: false, img: ART, noteShown: false,
  });
  const img = await page.$('#label img');
  for (const bad of ['', 'not json', '[1]', 'null', '"text"']) {
    await answer(page, bad);
    assert.deepEqual(await read(page), shown, `after ${JSON.stringify(bad)}`);
  }
  await page.evaluate(() => { window.__answer = new Error('host gone'); });
  await answer(page, undefined);  // a call that rejects
  assert.deepEqual(await read(page), shown, 'after a rejected call');
  // The same artwork keeps its image element; an empty one brings the note back.
  await answer(page, PLAYING.replace('"position":30', '"position":90'));
  assert.ok(await img.evaluate((el) => el.isConnected), 'image element kept');
  assert.equal((await read(page)).seek, '75%');
  await answer(page, JSON.stringify({ title: '', isPlaying: false, isMuted: true, volume: 0.6, duration: 0, position: 5 }));
  assert.deepEqual(await read(page), {
    title: 'Nothing playing', artist: '', pos: '0:05', len: '0:00', seek: '0%', vol: '0%',
    turning: 'paused', pauseShown: false, mutedShown: true, img: null, noteShown: true,
  });
  assert.deepEqual(errors, []);
  await page.close();
});

// The centre of a bar's box and a point at `f` along it.
async function barPoint(page, id, f) {
  const box = await page.locator(`#${id}`).boundingBox();
  return { x: box.x + box.width * f, y: box.y + box.height / 2, box };
}

test('buttons and bars send their actions', async () => {
  const { page, errors } = await openMini();
  await answer(page, PLAYING);
  await page.mouse.move(100, 100);
  await page.waitForFunction(() => document.getElementById('controls').classList.contains('shown'));

  await page.click('#play');
  await page.click('#mute');
  await page.click('#prev');
  await page.click('#next');
  const p = await barPoint(page, 'seek', 0.25);
  await page.mouse.click(p.x, p.y);
  const v = await barPoint(page, 'vol', 0.5);
  await page.mouse.click(v.x, v.y);
  await page.click('#close');
  await page.mouse.move(165, 110);
  await page.mouse.down();
  await page.mouse.up();

  const got = await actions(page);
  assert.deepEqual(got.map((c) => c[0] === 'miniAction' ? `${c[0]}:${c[1]}` : c[0]),
    ['miniAction:toggle', 'miniAction:mute', 'miniAction:prev', 'miniAction:next', 'miniAction:seek',
      'miniAction:volume', 'miniClose', 'miniDrag']);
  const seekTo = got[4][2];
  const want = (p.x - p.box.x) / p.box.width * 120;
  assert.ok(Math.abs(seekTo - want) < 0.01, `seek ${seekTo} vs ${want}`);
  assert.ok(Math.abs(got[5][2] - 0.5) < 0.02, `volume ${got[5][2]}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a drag on the progress bar sends a stream of seeks, clamped to the bar', async () => {
  const { page } = await openMini();
  await answer(page, PLAYING);
  await page.mouse.move(100, 100);
  const a = await barPoint(page, 'seek', 0.1);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (const f of [0.3, 0.6, 0.9, 1.4]) {
    const q = await barPoint(page, 'seek', f);
    await page.mouse.move(q.x, q.y);
  }
  await page.mouse.up();
  const q = await barPoint(page, 'seek', 0.8);
  await page.mouse.move(q.x, q.y);  // no button held: no seek
  const seeks = (await actions(page)).filter((c) => c[1] === 'seek').map((c) => c[2]);
  assert.ok(seeks.length >= 5, `${seeks.length} seeks`);
  for (let i = 1; i < seeks.length; i++) assert.ok(seeks[i] >= seeks[i - 1], `rising: ${seeks}`);
  assert.equal(seeks.at(-1), 120);
  await page.close();
});

test('with no length, seeking sends nothing', async () => {
  const { page } = await openMini();
  await answer(page, JSON.stringify({ title: 'Stream', duration: 0, position: 12, isPlaying: true }));
  await page.mouse.move(100, 100);
  const p = await barPoint(page, 'seek', 0.5);
  await page.mouse.click(p.x, p.y);
  assert.deepEqual((await actions(page)).filter((c) => c[1] === 'seek'), []);
  await page.close();
});

test('controls fade in on movement and hide again after 2.6 s of rest', async () => {
  const { page } = await openMini();
  const shown = () => page.evaluate(() => document.getElementById('controls').classList.contains('shown'));
  assert.equal(await shown(), false);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('controls')).pointerEvents), 'none');
  await page.mouse.move(50, 50);
  assert.equal(await shown(), true);
  await page.waitForTimeout(1500);
  await page.mouse.move(60, 60);  // restarts the timer
  await page.waitForTimeout(1500);
  assert.equal(await shown(), true);
  await page.waitForFunction(() => !document.getElementById('controls').classList.contains('shown'), null, { timeout: 4000 });
  await page.close();
});

test('without a host the page still draws and its buttons do nothing', async () => {
  const { page, errors } = await openMini({ bound: false });
  await page.mouse.move(100, 100);
  await page.click('#play');
  await page.click('#close');
  await page.waitForTimeout(700);
  assert.equal(await page.textContent('#title'), 'Nothing playing');
  assert.deepEqual(errors, []);
  await page.close();
});
