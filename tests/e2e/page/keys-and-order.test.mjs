// Keys with a dialog or a modifier, the search box's keys, toasts over
// dialogs, and sorting from the list's headings, in Chromium against a
// stand-in host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const settingsNow = (page) => page.evaluate(() => ({
  repeatMode: S.settings.repeatMode, shuffleOn: S.settings.shuffleOn, isMuted: S.settings.isMuted,
  queueOpen: S.queueOpen, eqOpen: S.eqOpen, fsVizOpen: S.fsVizOpen, shortcutsOpen: S.shortcutsOpen,
}));

test('typing into a dialog and chords with Ctrl, Alt or Super change nothing behind it', async () => {
  const { page } = await openPage(browser, { media: [makeEntry(1), makeEntry(2)] });
  const start = await settingsNow(page);
  // The playlist dialog's name field has the focus at once: the letters go there.
  await page.evaluate(() => openNewPlaylistModal());
  assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('text-field')), true);
  await page.keyboard.type('Road Trip mqesr');
  assert.equal(await page.inputValue('.modal .text-field'), 'Road Trip mqesr');
  // Out of the field, still inside the dialog: keys still do not act.
  await page.evaluate(() => document.activeElement.blur());
  for (const key of ['r', 's', 'm', 'q', 'e', 'f', '?']) await page.keyboard.press(key);
  assert.deepEqual(await settingsNow(page), start);
  // Escape closes it, also from its field.
  await page.focus('.modal .text-field');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.modal-overlay').count(), 0);
  // With a modifier held no single letter is a shortcut.
  for (const chord of ['Control+r', 'Alt+s', 'Meta+m', 'Control+q', 'Alt+e']) await page.keyboard.press(chord);
  assert.deepEqual(await settingsNow(page), start);
  // The same letters alone still act.
  await page.keyboard.press('r');
  assert.equal((await settingsNow(page)).repeatMode, 'all');
  await page.close();
});

test('Ctrl+F and / go to the search box, ? shows the keys, Escape clears the box and then leaves it', async () => {
  const { page } = await openPage(browser, { media: [makeEntry(1), makeEntry(2, { title: 'Café Noir' })] });
  const focusedSearch = () => page.evaluate(() => document.activeElement?.id === 'search-input');
  for (const key of ['Control+f', '/']) {
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press(key);
    assert.equal(await focusedSearch(), true, key);
  }
  assert.equal(await page.inputValue('#search-input'), '', '/ is not typed into the box');
  await page.keyboard.type('cafe');
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-card').length === 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.inputValue('#search-input'), '');
  assert.equal(await focusedSearch(), true);
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-card').length === 2);
  await page.keyboard.press('Escape');
  assert.equal(await focusedSearch(), false);
  await page.keyboard.press('?');
  await page.waitForSelector('.modal-shortcuts');
  await page.close();
});

test('a toast is drawn over an open dialog', async () => {
  const { page } = await openPage(browser, { media: [makeEntry(1)] });
  await page.evaluate(() => openNewPlaylistModal());
  await page.evaluate(() => showToast('Library exported'));
  const onTop = await page.evaluate(() => {
    const toast = document.querySelector('.toast');
    const r = toast.getBoundingClientRect();
    return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.closest('.toast') === toast;
  });
  assert.equal(onTop, true);
  await page.close();
});

test('a column heading sorts the list by it and a second click reverses it; search finds without accents', async () => {
  const titles = ['Zéro', 'Étude No. 10', 'apple', 'Étude No. 2', 'Zephyr'];
  const media = titles.map((title, i) => makeEntry(i + 1, { title }));
  const { page } = await openPage(browser, { media, settings: { layout: 'list' } });
  const shown = () => page.$$eval('#media-holder .media-row .t', (els) => els.map((e) => e.textContent));
  await page.click('.list-header .sort-head[data-sort="title"]');
  await page.waitForFunction(() => S.settings.sortField === 'title');
  assert.deepEqual(await shown(), ['apple', 'Étude No. 2', 'Étude No. 10', 'Zephyr', 'Zéro']);
  assert.equal(await page.getAttribute('.sort-head[data-sort="title"]', 'aria-sort'), 'ascending');
  await page.click('.list-header .sort-head[data-sort="title"]');
  await page.waitForFunction(() => S.settings.sortDir === 'desc');
  assert.deepEqual(await shown(), ['Zéro', 'Zephyr', 'Étude No. 10', 'Étude No. 2', 'apple']);
  await page.fill('#search-input', 'etude');
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-row').length === 2);
  await page.close();
});

test('a narrow list drops Plays, Date added, Album and Duration in turn and keeps Title and Artist', async () => {
  const { page } = await openPage(browser, { media: [makeEntry(1)], settings: { layout: 'list' } });
  const visible = () => page.$$eval('.list-header > *', (els) => els
    .filter((e) => getComputedStyle(e).display !== 'none' && e.textContent).map((e) => e.textContent.replace(/[▲▼]/g, '')));
  const cases = [
    [1380, ['#', 'Title', 'Artist', 'Album', 'Date added', 'Duration', 'Plays']],
    [1100, ['#', 'Title', 'Artist', 'Album', 'Date added', 'Duration']],
    [960, ['#', 'Title', 'Artist', 'Album', 'Duration']],
    [900, ['#', 'Title', 'Artist', 'Duration']],
    [560, ['#', 'Title', 'Artist']],
  ];
  for (const [width, want] of cases) {
    await page.setViewportSize({ width, height: 800 });
    await page.waitForTimeout(50);
    assert.deepEqual(await visible(), want, `at ${width}`);
  }
  await page.close();
});

test('the search box narrows an open playlist, without accents, and rows keep their places', async () => {
  const titles = ['Café Noir', 'Blue', 'Étude', 'Cafeteria'];
  const media = titles.map((title, i) => makeEntry(i + 1, { title }));
  const setup = () => {
    const list = { id: 7, name: 'Road Trip', trackIds: [2, 1, 3, 4] };
    window.getPlaylists = async () => [list];
  };
  const { page } = await openPage(browser, { media, setup });
  await page.evaluate(async () => { await reloadPlaylists(); selectPlaylist(7); });
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-row').length === 4);
  await page.fill('#search-input', 'cafe');
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-row').length === 2);
  const rows = await page.$$eval('#media-holder .media-row', (els) => els.map((e) => [e.querySelector('.t').textContent, e.dataset.pos]));
  assert.deepEqual(rows, [['Café Noir', '1'], ['Cafeteria', '3']]);
  await page.fill('#search-input', '');
  await page.waitForFunction(() => document.querySelectorAll('#media-holder .media-row').length === 4);
  await page.close();
});
