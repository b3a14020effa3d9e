// Library views in Chromium against a stand-in host: the first screen,
// search and sort, live thumbnails, language direction, escaping, intake.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('the whole library is fetched only once the first screen is on screen', async () => {
  const media = Array.from({ length: 400 }, (_, i) => makeEntry(i + 1));
  // Frames counted from the start; the frame in which the first cards were
  // put in the page, and the frame and cards when the library was asked for.
  const setup = () => {
    const order = window.__loadOrder = { frame: 0, cardsFrame: -1, fetch: null };
    const tick = () => { order.frame++; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    const cards = () => document.querySelectorAll('.media-card, .media-row').length;
    new MutationObserver(() => {
      if (order.cardsFrame < 0 && cards() > 0) order.cardsFrame = order.frame;
    }).observe(document, { childList: true, subtree: true });
    const fetchNative = window.fetch;
    window.fetch = (url, ...rest) => {
      if (String(url).includes('/library?')) order.fetch = { frame: order.frame, cards: cards() };
      return fetchNative(url, ...rest);
    };
  };
  const { page: p } = await openPage(browser, { media, byUrl: true, setup });
  const seen = await p.evaluate(() => ({ ...window.__loadOrder, total: S.media.length }));
  assert.ok(seen.cardsFrame >= 0, 'first cards seen');
  assert.ok(seen.fetch, 'the library URL was fetched');
  assert.ok(seen.fetch.cards > 0, 'cards were in the page before the fetch');
  assert.ok(seen.fetch.frame > seen.cardsFrame,
    `fetched in frame ${seen.fetch.frame}, first cards in frame ${seen.cardsFrame}`);
  assert.equal(seen.total, 400);
});

test('search and sort in the entry views', async () => {
  const media = [
    makeEntry(1, { title: 'Rocket Man', artist: 'Elton', genre: 'Pop' }),
    makeEntry(2, { title: 'Blue', artist: 'Rockers', genre: 'Jazz' }),
    makeEntry(3, { title: 'Calm', artist: 'X', genre: 'ROCK' }),
    makeEntry(4, { title: 'Rock video', mediaType: 'video', filePath: '/v/4.mp4' }),
    makeEntry(5, { title: 'Quiet', artist: 'Y', album: 'Hard Rock Hits', genre: 'Folk' }),
    makeEntry(6, { title: 'apple', artist: 'Z', album: 'Z', genre: 'Z' }),
  ];
  const { page, errors } = await openPage(browser, { media, settings: { sortField: 'title', sortDir: 'asc' } });
  const titles = () => page.$$eval('#media-holder .card-title', (els) => els.map((e) => e.textContent));
  await page.click('.nav-item[data-view="music"]');
  await page.waitForSelector('#media-holder .media-card');
  assert.deepEqual(await titles(), ['apple', 'Blue', 'Calm', 'Quiet', 'Rocket Man']);
  // Keystrokes redraw inside the same scroller; another view gets its own.
  const sameBody = () => page.evaluate(() => document.getElementById('content-body').dataset.tagged === 'yes');
  await page.evaluate(() => { document.getElementById('content-body').dataset.tagged = 'yes'; });
  await page.fill('#search-input', 'rOcK');
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-card').length === 4);
  assert.deepEqual(await titles(), ['Blue', 'Calm', 'Quiet', 'Rocket Man']);
  assert.equal(await page.locator('.view-sub').textContent(), '4 songs');
  // Typing on narrows the hits; deleting widens them again.
  for (const [q, n] of [['e', 4], ['el', 1], ['elt', 1], ['e', 4], ['', 5]]) {
    await page.fill('#search-input', q);
    await page.waitForFunction((n) => document.querySelectorAll('#media-holder .media-card').length === n, n);
  }
  assert.equal(await sameBody(), true);
  await page.fill('#search-input', 'nothing like it');
  await page.waitForSelector('.empty-state');
  assert.equal(await sameBody(), true);
  assert.equal(await page.locator('.empty-title').textContent(), 'No results');
  assert.equal(await page.locator('.empty-text').textContent(), 'No tracks match "nothing like it"');
  // Switching views clears the search; an empty favourites view in a full
  // library says there are no favourites yet.
  await page.click('.nav-item[data-view="favorites"]');
  assert.equal(await page.inputValue('#search-input'), '');
  assert.equal(await page.locator('.empty-title').textContent(), 'No favorites yet');
  assert.equal(await sameBody(), false);
  await page.evaluate(() => { S.settings.sortField = 'duration'; S.settings.sortDir = 'desc'; setView('video'); });
  await page.waitForSelector('#media-holder .media-card');
  assert.deepEqual(await titles(), ['Rock video']);
  assert.equal(await page.locator('.view-sub').textContent(), '1 video');
  const badges = await page.$$eval('.nav-item .nav-badge', (els) => els.map((e) => e.textContent));
  assert.deepEqual(badges.slice(0, 4), ['6', '5', '1', '6']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('an arriving thumbnail replaces the placeholder, also for cards drawn later', async () => {
  const media = Array.from({ length: 300 }, (_, i) => makeEntry(i + 1, { filePath: `/m/it's a "track" ${i + 1}.wav` }));
  const { page } = await openPage(browser, { media });
  await page.waitForSelector('#media-holder .media-card');
  const drawnPath = await page.evaluate(() => document.querySelector('#media-holder .thumb-ph').dataset.path);
  const undrawnId = await page.evaluate(() => {
    const shown = new Set([...document.querySelectorAll('#media-holder [data-id]')].map((e) => Number(e.dataset.id)));
    return S.media.find((m) => !shown.has(m.id)).id;
  });
  await page.evaluate(([p, id]) => {
    window.onThumbnailReady(p, '/thumbs/a b.jpg');
    window.onThumbnailReady(S.media.find((m) => m.id === id).filePath, '/thumbs/late.jpg');
  }, [drawnPath, undrawnId]);
  const img = page.locator('#media-holder .card-thumb img.thumb-img').first();
  assert.equal(await img.getAttribute('data-path'), drawnPath);
  assert.equal(await img.getAttribute('src'), 'http://127.0.0.1:47999/file?path=%2Fthumbs%2Fa%20b.jpg&t=tok');
  await page.waitForFunction(() => document.querySelector('#media-holder img.thumb-img').complete);
  assert.ok(await img.evaluate((i) => i.naturalWidth > 0), 'image loaded');
  assert.equal(await page.evaluate((id) => document.querySelector(`.media-card[data-id="${id}"]`), undrawnId), null);
  await page.keyboard.press('End');
  await page.waitForSelector(`.media-card[data-id="${undrawnId}"] img.thumb-img`, { timeout: 5000 });
  // The bar's picture follows too.
  await page.evaluate((p) => {
    const m = S.media.find((x) => x.filePath === p);
    m.thumbnail = '';
    playMedia(m.id, []);
  }, drawnPath);
  await page.waitForSelector('.np-art .vinyl');
  await page.evaluate((p) => window.onThumbnailReady(p, '/thumbs/again.jpg'), drawnPath);
  assert.equal(await page.locator('.np-art .vinyl').count(), 0);
  assert.match(await page.locator('.np-art img').getAttribute('src'), /again\.jpg/);
  await page.close();
});

test('a stored language the page does not have whole shows the page in English, left to right', async () => {
  const { page } = await openPage(browser, { media: [makeEntry(1)], settings: { language: 'fa' } });
  assert.equal(await page.getAttribute('html', 'dir'), 'ltr');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.textContent('#app-title'), 'Ostrel Media Player');
  assert.equal(await page.textContent('.nav-item[data-view="library"] .nav-label'), 'Library');
  await page.close();
});

test('markup in library texts is shown as text everywhere', async () => {
  const evil = '<img src=x onerror="window.__xss=1;alert(1)">';
  const media = [makeEntry(1, { title: evil, artist: evil, album: evil, filePath: `/m/${evil}.wav` })];
  const { page, errors } = await openPage(browser, { media, settings: { layout: 'list' } });
  await page.waitForSelector('#media-holder .media-row');
  await page.evaluate(() => { playMedia(1, []); S.queueOpen = true; renderQueue(); setView('library'); });
  await page.fill('#search-input', '<img');
  await page.waitForSelector('#media-holder .media-row');
  await page.evaluate(() => window.scanLibraryCallback(0, '<img src=x onerror="window.__xss=1">'));
  await page.waitForTimeout(500);
  assert.equal(await page.textContent('.media-row .t'), evil);
  assert.equal(await page.textContent('.np-title'), evil);
  assert.equal(await page.textContent('.q-name'), evil);
  assert.equal(await page.locator('img[src="x"]').count(), 0);
  assert.equal(await page.evaluate(() => window.__xss), undefined);
  assert.deepEqual(errors, []);
  await page.close();
});

test('folder scan results and thumbnail-less intake as toasts', async () => {
  const { page } = await openPage(browser, { media: [] });
  const toasts = () => page.$$eval('.toast', (els) => els.map((e) => e.textContent));
  await page.evaluate(() => window.scanLibraryCallback(1, ''));
  await page.evaluate(() => window.scanLibraryCallback(0, ''));
  await page.evaluate(() => window.scanLibraryCallback(0, 'boom'));
  await page.waitForFunction(() => document.querySelectorAll('.toast').length === 3);
  assert.deepEqual(await toasts(), ['1 file added', '0 files added', 'Error: boom']);
  assert.equal(await page.locator('.empty-title').textContent(), 'Your library is empty');
  await page.waitForFunction(() => document.querySelectorAll('.toast').length === 0, null, { timeout: 5000 });
  await page.close();
});

// The backdrop is one image of the theme in force at the window's size: the
// top-left corner carries the theme's glow over its background, the bottom
// its plain second background; a new theme or size paints it again.
test('the backdrop image follows the theme and the window size', async () => {
  const { page, errors } = await openPage(browser, { media: [makeEntry(1)] });
  const backdrop = async (old) => {
    for (let i = 0; i < 100; i++) {
      const seen = await page.evaluate(async (old) => {
        const url = /url\("?(blob:[^")]+)/.exec(document.body.style.background)?.[1];
        if (!url || url === old) return null;
        const img = await createImageBitmap(await (await fetch(url)).blob());
        const g = new OffscreenCanvas(img.width, img.height).getContext('2d');
        g.drawImage(img, 0, 0);
        const px = (x, y) => [...g.getImageData(x, y, 1, 1).data.slice(0, 3)];
        return { url, width: img.width, height: img.height, corner: px(0, 0), bottom: px(0, img.height - 1) };
      }, old);
      if (seen) return seen;
      await page.waitForTimeout(100);
    }
    throw new Error('no new backdrop image');
  };
  const near = (got, want, label) => got.forEach((v, i) => assert.ok(Math.abs(v - want[i]) <= 6,
    `${label}: ${got} vs ${want}`));

  const first = await backdrop(null);
  await page.evaluate(() => applyTheme('dark'));
  const dark = await backdrop(first.url);
  // #0f1218 under #6d7cff at 20 %; #151a23 at the bottom.
  near(dark.corner, [34, 39, 70], 'dark corner');
  near(dark.bottom, [21, 26, 35], 'dark bottom');
  assert.deepEqual([dark.width, dark.height], await page.evaluate(() => [innerWidth, innerHeight]));

  await page.setViewportSize({ width: 1100, height: 700 });
  const resized = await backdrop(dark.url);
  assert.deepEqual([resized.width, resized.height], [1100, 700]);
  assert.deepEqual(errors, []);
  await page.close();
});

// A card's play overlay is built the first time the pointer comes over it, not
// with every card drawn; once there it stays, and a click on it plays the card.
test('a card builds its play overlay when first hovered, once', async () => {
  const { page, errors } = await openPage(browser, { media: [makeEntry(1), makeEntry(2), makeEntry(3)] });
  await page.waitForSelector('.media-card[data-id="1"]');
  const overlays = () => page.evaluate(() => [...document.querySelectorAll('.media-card')]
    .map((c) => c.querySelectorAll('.card-hover').length).join(''));
  assert.equal(await overlays(), '000', 'no overlay before any hover');
  await page.hover('.media-card[data-id="2"] .card-thumb');
  assert.equal(await page.locator('.media-card[data-id="2"] .card-hover .card-play svg').count(), 2);
  await page.mouse.move(0, 0);
  await page.hover('.media-card[data-id="2"] .card-thumb');
  assert.equal(await page.evaluate(() => document.querySelectorAll('.card-hover').length), 1, 'built once');
  await page.click('.media-card[data-id="2"] .card-play');
  await page.waitForFunction(() => S.queue[S.currentIndex] === 2);
  assert.deepEqual(errors, []);
  await page.close();
});
