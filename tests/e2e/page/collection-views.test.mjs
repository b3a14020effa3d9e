// The artists, albums and genres grids in Chromium against a stand-in host:
// only the rows in reach are in the page, the cards shown are the right
// ones wherever the grid is scrolled or however wide it is, a card opens
// its group, and the grids and statistics follow changed entries.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const ALBUMS = 3000;
// Entry i is on album i % ALBUMS; every 500th entry has no known album.
const library = () => Array.from({ length: 2 * ALBUMS }, (_, i) => makeEntry(i + 1, {
  album: (i + 1) % 500 === 0 ? 'Unknown Album' : `Album ${String((i + 1) % ALBUMS).padStart(4, '0')}`,
  artist: `Artist ${(i + 1) % 40}`,
}));

// The drawn cards, the titles of those inside the scroller's box in
// reading order, and the sizes that tell whether the grid stands for all rows.
function shownCards() {
  const body = document.getElementById('content-body');
  const box = body.getBoundingClientRect();
  const cards = [...document.querySelectorAll('#media-holder .group-card')];
  const inView = cards.filter((c) => {
    const r = c.getBoundingClientRect();
    return r.bottom > box.top + 1 && r.top < box.bottom - 1;
  }).sort((a, b) => {
    const ra = a.getBoundingClientRect();
    const rb = b.getBoundingClientRect();
    return ra.top - rb.top || ra.left - rb.left;
  });
  const first = inView[0]?.getBoundingClientRect();
  const cols = inView.filter((c) => c.getBoundingClientRect().top === first.top).length;
  return {
    drawn: cards.length,
    titles: inView.map((c) => c.querySelector('.group-title').textContent),
    cols,
    scrollHeight: body.scrollHeight,
    clientHeight: body.clientHeight,
  };
}

async function openGrid(view) {
  const opened = await openPage(browser, { media: library() });
  await opened.page.evaluate((v) => setView(v), view);
  await opened.page.waitForSelector('#media-holder .group-card');
  return opened;
}

const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// The known albums in character-code order, as the grid lists them.
const sortedAlbums = () => {
  const names = new Set(library().map((m) => m.album).filter((a) => a !== 'Unknown Album'));
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
};

test('the albums grid keeps only the rows in reach, and shows the right ones anywhere', async () => {
  const { page, errors } = await openGrid('albums');
  const names = sortedAlbums();
  assert.equal(await page.textContent('.view-sub'), `${names.length} albums`);
  const top = await page.evaluate(shownCards);
  assert.ok(top.drawn < 120, `${top.drawn} cards drawn of ${names.length}`);
  assert.deepEqual(top.titles, names.slice(0, top.titles.length));
  const rows = Math.ceil(names.length / top.cols);
  // The scroll range stands for every row (a card is well over 150 px tall).
  assert.ok(top.scrollHeight > rows * 150, `${top.scrollHeight} px for ${rows} rows`);

  // Jump to the middle, step down a few screens, then to the end.
  for (const to of [0.5, 0.5 + 1 / rows, 0.62, 1]) {
    await page.evaluate((f) => {
      const body = document.getElementById('content-body');
      body.scrollTop = f * (body.scrollHeight - body.clientHeight);
    }, to);
    // A jump draws the screen at once and the screens either side once
    // the grid has rested.
    await frames(page);
    await page.waitForTimeout(300);
    const seen = await page.evaluate(shownCards);
    assert.ok(seen.drawn < 120, `${seen.drawn} cards drawn at ${to}`);
    assert.ok(seen.drawn > seen.titles.length, `rows beyond the screen drawn at ${to}`);
    assert.ok(seen.titles.length >= seen.cols, `cards shown at ${to}`);
    const at = names.indexOf(seen.titles[0]);
    assert.equal(at % seen.cols, 0, 'rows start at a column boundary');
    assert.deepEqual(seen.titles, names.slice(at, at + seen.titles.length), `cards in order at ${to}`);
    if (to === 1) assert.equal(seen.titles.at(-1), names.at(-1));
  }

  // A card in the middle opens its album.
  await page.evaluate(() => {
    const body = document.getElementById('content-body');
    body.scrollTop = body.scrollHeight / 2;
  });
  await frames(page);
  const picked = await page.evaluate(() => {
    const body = document.getElementById('content-body').getBoundingClientRect();
    const card = [...document.querySelectorAll('.group-card')].find((c) => c.getBoundingClientRect().top > body.top);
    return card.querySelector('.group-title').textContent;
  });
  await page.click(`.group-card[title="${picked}"]`);
  await page.waitForSelector('.back-btn');
  assert.equal(await page.textContent('.view-title'), picked);
  assert.equal(await page.textContent('.view-sub'), '2 tracks');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a narrower window redraws the rows with fewer columns', async () => {
  const { page, errors } = await openGrid('albums');
  const wide = await page.evaluate(shownCards);
  await page.setViewportSize({ width: 900, height: 700 });
  await page.waitForFunction((cols) => {
    const cards = [...document.querySelectorAll('#media-holder .group-card')];
    const top = cards[0].getBoundingClientRect().top;
    return cards.filter((c) => c.getBoundingClientRect().top === top).length < cols;
  }, wide.cols);
  await frames(page);
  const narrow = await page.evaluate(shownCards);
  assert.deepEqual(narrow.titles, sortedAlbums().slice(0, narrow.titles.length));
  assert.ok(narrow.scrollHeight > wide.scrollHeight, 'more rows, taller grid');
  assert.deepEqual(errors, []);
  await page.close();
});

test('changed entries reach the grids and the statistics', async () => {
  const { page, errors } = await openGrid('artists');
  assert.equal(await page.textContent('.view-sub'), '40 artists');
  // Tags read for two entries move them to a new artist, in place.
  await page.evaluate(() => {
    const one = { ...S.media[0], artist: 'Zed New' };
    const two = { ...S.media[1], artist: 'Zed New', playCount: 9 };
    window.onLibraryDelta(JSON.stringify([one, two]));
  });
  assert.equal(await page.textContent('.view-sub'), '41 artists');
  await page.evaluate(() => {
    const body = document.getElementById('content-body');
    body.scrollTop = body.scrollHeight;
  });
  await frames(page);
  assert.equal((await page.evaluate(shownCards)).titles.at(-1), 'Zed New');
  await page.evaluate(() => setView('stats'));
  const tiles = await page.$$eval('.stat-tile', (els) => Object.fromEntries(els.map((e) => [
    e.querySelector('.stat-label').textContent, e.querySelector('.stat-value').textContent])));
  assert.equal(tiles['Total Tracks'], String(2 * ALBUMS));
  assert.equal(tiles.Artists, '41');
  assert.equal(tiles['Total Plays'], '9');
  assert.match(await page.textContent('.rank-panel:nth-child(4) .rank-line'), /Track 2/);
  assert.deepEqual(errors, []);
  await page.close();
});
