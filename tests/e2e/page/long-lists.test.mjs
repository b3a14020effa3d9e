// Long lists and grids in Chromium against a stand-in host: the scroll area
// spans every entry, Home / End / PageDown and a thumb drag show the right
// entries, rows are reused with the right marks, a search works while
// scrolled deep, and the playing entry can be brought into view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const library = (n, over = () => ({})) => Array.from({ length: n }, (_, i) => makeEntry(i + 1, over(i + 1)));

// What the screen shows, read in the page: for points over the whole
// visible part of the holder, the entry under the point and the entry the
// list's geometry puts there (rows of equal height on from the first drawn
// one, columns of equal width). Returns the first and last entry indices seen,
// the points where the two disagree, and the number of points over nothing.
function screenCheck() {
  const body = document.getElementById('content-body');
  const holder = document.getElementById('media-holder');
  const ids = getVisibleContextIds();
  const lines = [...holder.querySelectorAll('.vline')]
    .map((l) => ({ row: Number(l.dataset.row), top: l.getBoundingClientRect().top }))
    .sort((a, b) => a.row - b.row);
  const [a, b] = [lines[0], lines[lines.length - 1]];
  const rowH = b.row > a.row ? (b.top - a.top) / (b.row - a.row) : 44;
  const cols = Number(holder.style.getPropertyValue('--cols')) || 1;
  const box = holder.getBoundingClientRect();
  const view = body.getBoundingClientRect();
  const colW = (box.width + 14) / cols;
  const seen = [];
  const wrong = [];
  let blank = 0;
  const from = Math.max(view.top, box.top) + 2;
  const to = Math.min(view.bottom, box.bottom) - 2;
  // The middle of each row (a card row's gap below it left out).
  const lineH = cols > 1 ? rowH - 14 : rowH;
  const rowTop = (row) => a.top + (row - a.row) * rowH;
  for (let row = Math.max(0, a.row + Math.floor((from - a.top) / rowH)); ; row++) {
    const y = rowTop(row) + lineH / 2;
    if (y >= to) break;
    if (y < from) continue;
    for (let c = 0; c < cols; c++) {
      const x = box.left + c * colW + colW / 2 - 7;
      const want = row * cols + c;
      if (want >= ids.length) continue;
      const el = document.elementFromPoint(x, y)?.closest('.media-card, .media-row');
      if (!el) { blank++; continue; }
      const at = ids.indexOf(Number(el.dataset.id));
      seen.push(at);
      if (at !== want) wrong.push([Math.round(y), want, at]);
    }
  }
  return {
    first: Math.min(...seen), last: Math.max(...seen), wrong, blank, count: ids.length, cols, rowH,
    // The list's own pixel at the top of the screen.
    at: a.row * rowH - (a.top - view.top),
    drawn: holder.querySelectorAll('.media-card, .media-row').length,
    scrollHeight: body.scrollHeight, perScreen: Math.ceil(view.height / rowH) * cols,
  };
}

async function settle(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// A drag of the scroll bar's thumb as the page sees it: from the top to the
// middle over 30 frames, checking in each frame that the screen has rows.
function thumbDragToMiddle() {
  const body = document.getElementById('content-body');
  const max = body.scrollHeight - body.clientHeight;
  const blankFrames = [];
  return new Promise((resolve) => {
    let step = 0;
    const frame = () => {
      step++;
      body.scrollTop = (max * step) / 60;
      requestAnimationFrame(() => {
        const top = body.getBoundingClientRect().top;
        const x = document.getElementById('media-holder').getBoundingClientRect().left + 40;
        // Three heights, so that one in the gap between card rows is not
        // taken for an empty screen.
        const hit = [0.25, 0.5, 0.75].some((f) => document.elementFromPoint(x, top + body.clientHeight * f)
          ?.closest('.media-card, .media-row'));
        if (!hit) blankFrames.push(step);
        if (step < 30) frame();
        else resolve(blankFrames);
      });
    };
    frame();
  });
}

// A million rows of 44 px are taller than an engine lays out: the list is
// drawn shorter and its scroll positions mapped. Its entries are made in
// the page, as the stand-in host's library.
const SIZES = [
  [3000, 'grid'], [3000, 'list'], [100000, 'list'], [100000, 'grid'], [1000000, 'list'], [1000000, 'grid'],
];

function openLibrary(n, layout) {
  if (n <= 100000) return openPage(browser, { media: library(n), settings: { layout } });
  const entry = makeEntry(0);
  const setup = `for (let i = 1; i <= ${n}; i++) window.__lib.push({ ...${JSON.stringify(entry)},
    id: i, filePath: '/media/track-' + i + '.wav', title: 'Track ' + i });`;
  return openPage(browser, { media: [], settings: { layout }, setup });
}

for (const [n, layout] of SIZES) {
  test(`${n} entries as a ${layout}: End, Home, PageDown and a thumb drag show the right entries`, async () => {
    const { page, errors } = await openLibrary(n, layout);
    await page.waitForSelector('#media-holder .vline');
    await settle(page);
    let seen = await page.evaluate(screenCheck);
    assert.equal(seen.count, n);
    assert.equal(seen.first, 0);
    assert.deepEqual(seen.wrong, []);
    // The scroll area spans every entry from the first paint, and only a
    // few screens of them are in the page.
    const rowsTall = Math.min(Math.ceil(n / seen.cols) * seen.rowH, 8000000);
    assert.ok(seen.scrollHeight >= rowsTall, `scroll height ${seen.scrollHeight} for ${rowsTall} of rows`);
    assert.ok(seen.drawn <= seen.perScreen * 4, `${seen.drawn} drawn, ${seen.perScreen} a screen`);

    await page.keyboard.press('End');
    await settle(page);
    seen = await page.evaluate(screenCheck);
    assert.equal(seen.last, n - 1, JSON.stringify(seen));
    assert.deepEqual(seen.wrong, []);
    assert.equal(seen.blank, 0);
    assert.ok(seen.drawn <= seen.perScreen * 4, `${seen.drawn} drawn at the end`);

    await page.keyboard.press('Home');
    await settle(page);
    seen = await page.evaluate(screenCheck);
    assert.equal(seen.first, 0);
    const before = seen.at;
    await page.keyboard.press('PageDown');
    await settle(page);
    seen = await page.evaluate(screenCheck);
    const moved = seen.at - before;
    const viewH = await page.evaluate(() => document.getElementById('content-body').clientHeight);
    assert.ok(moved > viewH * 0.7 && moved < viewH, `PageDown moved ${moved} of ${viewH}`);
    assert.deepEqual(seen.wrong, []);
    assert.ok(seen.first > 0);
    // The wheel moves the list by its own distance, however long the list.
    await page.mouse.move(700, 400);
    await page.mouse.wheel(0, 200);
    await page.waitForTimeout(400);
    await settle(page);
    const wheeled = (await page.evaluate(screenCheck)).at - seen.at;
    assert.ok(Math.abs(wheeled - 200) < 30, `the wheel moved ${wheeled}`);

    await page.keyboard.press('Home');
    const blankFrames = await page.evaluate(thumbDragToMiddle);
    assert.deepEqual(blankFrames, [], 'frames with no row in the middle of the screen');
    await settle(page);
    seen = await page.evaluate(screenCheck);
    assert.deepEqual(seen.wrong, []);
    assert.equal(seen.blank, 0);
    const middle = (seen.first + seen.last) / 2 / n;
    assert.ok(Math.abs(middle - 0.5) < 0.01, `halfway shows ${seen.first}..${seen.last} of ${n}`);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('reused rows keep the right playing mark and favourite heart', async () => {
  const media = library(3000, (id) => ({ favorite: id % 7 === 0 }));
  const { page, errors } = await openPage(browser, { media, settings: { layout: 'list', sortField: 'title', sortDir: 'asc' } });
  await page.waitForSelector('#media-holder .media-row');
  const playing = await page.evaluate(() => getVisibleContextIds()[3]);
  await page.evaluate((id) => playMedia(id, getVisibleContextIds()), playing);
  await page.waitForSelector('.media-row.is-current');
  // Entry 2000's favourite mark changes while it is not drawn.
  await page.evaluate(() => window.onLibraryDelta(JSON.stringify([{ ...S.media.find((m) => m.id === 2000), favorite: true }])));
  // Rows of the list are elements that stay: mark those drawn now.
  await page.evaluate(() => {
    for (const line of document.querySelectorAll('#media-holder .vline')) line.__first = line.dataset.row;
  });
  const marks = () => page.evaluate(() => [...document.querySelectorAll('#media-holder .media-row')].map((row) => {
    const m = S.media.find((x) => x.id === Number(row.dataset.id));
    return {
      id: m.id,
      heartRight: !!row.querySelector('.fav-heart') === !!m.favorite,
      currentRight: row.classList.contains('is-current') === (m.id === S.queue[S.currentIndex]),
    };
  }));
  const body = page.locator('#content-body');
  let reused = 0;
  for (const where of [0.2, 0.55, 0.9, 0]) {
    await body.evaluate((b, f) => { b.scrollTop = (b.scrollHeight - b.clientHeight) * f; }, where);
    await settle(page);
    const rows = await marks();
    assert.ok(rows.length > 0);
    assert.deepEqual(rows.filter((r) => !r.heartRight || !r.currentRight), [], `at ${where}`);
    reused += await page.evaluate(() => [...document.querySelectorAll('#media-holder .vline')]
      .filter((l) => l.__first !== undefined && l.__first !== l.dataset.row).length);
  }
  assert.ok(reused > 0, 'rows drawn first were used again for other entries');
  // The playing entry's row, drawn again after being reused, carries the mark.
  assert.equal(await page.locator(`.media-row.is-current[data-id="${playing}"]`).count(), 1);
  assert.equal(await page.locator('.media-row.is-current').count(), 1);
  const row2000 = await page.evaluate(() => getVisibleContextIds().indexOf(2000));
  await body.evaluate((b, i) => { b.scrollTop = i * 44; }, row2000);
  await settle(page);
  assert.equal(await page.locator('.media-row[data-id="2000"] .fav-heart').count(), 1);
  // The keyboard focus stays on its row's button while that row is far
  // out of reach, and the row is still the same entry's when it is back.
  await page.locator('.media-row[data-id="2000"] .more-btn').focus();
  await body.evaluate((b) => { b.scrollTop = 0; });
  await settle(page);
  await body.evaluate((b) => { b.scrollTop = b.scrollHeight; });
  await settle(page);
  assert.equal(await page.evaluate(() => document.activeElement.closest('.media-row')?.dataset.id), '2000');
  await body.evaluate((b, i) => { b.scrollTop = i * 44; }, row2000);
  await settle(page);
  assert.equal(await page.evaluate(() => document.activeElement.closest('.media-row')?.dataset.id), '2000');
  assert.equal(await page.locator('.media-row[data-id="2000"]').count(), 1);
  // A view left and come back to opens where it was.
  const place = await body.evaluate((b) => b.scrollTop);
  await page.click('.nav-item[data-view="music"]');
  await page.click('.nav-item[data-view="library"]');
  await page.waitForSelector('.media-row[data-id="2000"]');
  assert.equal(await body.evaluate((b) => b.scrollTop), place);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a search works while scrolled deep, and clearing it goes back there', async () => {
  const { page, errors } = await openPage(browser, { media: library(3000), settings: { layout: 'list' } });
  await page.waitForSelector('#media-holder .media-row');
  await page.keyboard.press('End');
  await settle(page);
  const deep = await page.evaluate(() => document.getElementById('content-body').scrollTop);
  assert.ok(deep > 100000);
  await page.fill('#search-input', 'Track 29');
  // Track 29, 290-299 and 2900-2999: 111 hits, shown from the first.
  await page.waitForFunction(() => getVisibleContextIds().length === 111);
  await settle(page);
  let seen = await page.evaluate(screenCheck);
  assert.equal(seen.first, 0);
  assert.deepEqual(seen.wrong, []);
  assert.equal(await page.locator('.view-sub').textContent(), '111 tracks');
  await page.locator('#search-input').evaluate((i) => i.blur());
  await page.keyboard.press('End');
  await settle(page);
  seen = await page.evaluate(screenCheck);
  assert.equal(seen.last, 110);
  await page.fill('#search-input', '');
  await page.waitForFunction(() => getVisibleContextIds().length === 3000);
  await settle(page);
  assert.equal(await page.evaluate(() => document.getElementById('content-body').scrollTop), deep);
  assert.equal((await page.evaluate(screenCheck)).last, 2999);
  // The last row, drawn into a reused element, plays through the whole list.
  const last = await page.evaluate(() => getVisibleContextIds()[2999]);
  await page.click(`.media-row[data-id="${last}"]`);
  await page.waitForFunction((id) => S.queue[S.currentIndex] === id && S.queue.length === 3000, last);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Ctrl+J and the bar title bring the playing entry into view and mark it', async () => {
  const { page, errors } = await openPage(browser, { media: library(3000) });
  await page.waitForSelector('#media-holder .media-card');
  const id = await page.evaluate(() => getVisibleContextIds()[2500]);
  await page.evaluate((i) => playMedia(i, []), id);
  await page.click('.nav-item[data-view="video"]');
  await page.waitForSelector('.empty-state');
  await page.keyboard.press('Control+j');
  // The video view does not hold it: the library view opens there.
  await page.waitForSelector(`.media-card.is-located[data-id="${id}"]`);
  assert.equal(await page.evaluate(() => S.view), 'library');
  assert.equal(await page.evaluate(screenCheck).then((s) => s.wrong.length), 0);
  const shown = (sel) => page.locator(sel).evaluate((el) => {
    const r = el.getBoundingClientRect();
    const v = document.getElementById('content-body').getBoundingClientRect();
    return r.top >= v.top && r.bottom <= v.bottom;
  });
  assert.equal(await shown(`.media-card[data-id="${id}"]`), true);
  await page.keyboard.press('Home');
  await settle(page);
  assert.equal(await page.locator(`.media-card[data-id="${id}"]`).count(), 0);
  await page.click('#now-playing-bar .np-locate');
  await page.waitForSelector(`.media-card.is-located[data-id="${id}"]`);
  assert.equal(await shown(`.media-card[data-id="${id}"]`), true);
  assert.deepEqual(errors, []);
  await page.close();
});
