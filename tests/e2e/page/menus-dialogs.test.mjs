// Menus, dialogs, shortcuts and file drops of the built page against the
// real host (ostrel-bridge) with a generated, tagged library.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { openSession, ROOT } from '../harness.mjs';

let session;
let media;
let page;

const toastSeen = (text) => page.waitForFunction((t) => [...document.querySelectorAll('.toast')]
  .some((el) => el.textContent === t), text, { timeout: 20000 });
const hostPlaylists = () => page.evaluate(async () => (await getPlaylists()) ?? []);

async function openSettingMenu(row) {
  await page.click(`.modal-settings .set-row:has(.set-label:text-is("${row}")) .setting-dd`);
  await page.waitForSelector('.setting-menu');
}

// Drops `paths` onto the window as WebKitGTK hands them over: file:// URIs
// beside the file items.
function dropFiles(paths) {
  return page.evaluate((list) => {
    const dt = new DataTransfer();
    for (const p of list) dt.items.add(new File(['x'], p.split('/').pop()));
    dt.setData('text/uri-list', list.map((p) => `file://${p.split('/').map(encodeURIComponent).join('/')}`).join('\r\n'));
    const fire = (type) => window.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    fire('dragenter');
    fire('dragenter');
    fire('dragleave');
    const overlayWhileInside = !!document.getElementById('drop-overlay');
    fire('drop');
    return { overlayWhileInside, overlayAfter: !!document.getElementById('drop-overlay') };
  }, paths);
}

before(async () => {
  media = mkdtempSync(path.join(tmpdir(), 'ostrel-menus-media-'));
  execFileSync(path.join(ROOT, 'tests/fixtures/generate.sh'), [media], { stdio: 'ignore' });
  session = await openSession({ viewport: { width: 1024, height: 640 } });
  page = session.page;
  await page.waitForSelector('#app:not(.hidden)');
});

after(async () => {
  await session?.close();
  rmSync(media, { recursive: true, force: true });
});

test('a drop of three files adds them through the host, in order', async () => {
  const files = ['tagged_v23.mp3', 'tagged_v24.mp3', 'song.flac'].map((f) => path.join(media, f));
  const overlay = await dropFiles(files);
  assert.deepEqual(overlay, { overlayWhileInside: true, overlayAfter: false });
  await toastSeen('3 tracks added');
  assert.deepEqual(await page.evaluate(() => S.media.map((m) => m.filePath)), files);
  await dropFiles([path.join(media, 'notes.txt')]);
  await toastSeen('No supported media files found');
  // The rest of the set, for the views below.
  for (const f of ['song.ogg', 'song.wav', 'clip.mp4']) {
    await page.evaluate((p) => addFileToLibrary(p), path.join(media, f));
  }
  await page.evaluate(() => reloadLibrary());
});

test('right-click opens the entry menu at the pointer, kept inside near every edge', async () => {
  const id = await page.evaluate(() => S.media[0].id);
  await page.click(`.media-card[data-id="${id}"]`, { button: 'right' });
  const labels = await page.$$eval('.entry-menu .menu-item', (els) => els.map((e) => e.textContent));
  assert.deepEqual(labels, ['Play', 'Play next', 'Favorite', 'Add to queue', 'Add to playlist', 'Properties',
    'Show in folder', 'Remove from library']);
  const { w, h } = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const cases = [['right edge', w - 20, 100], ['bottom edge', 100, h - 5], ['corner', w - 1, h - 1], ['top left', 0, 0]];
  for (const [name, x, y] of cases) {
    const r = await page.evaluate(([x, y, id]) => {
      showMediaMenu(x, y, id);
      // Its own place, not the fade-in's passing offset.
      const el = document.querySelector('.entry-menu');
      const left = parseFloat(el.style.left);
      const top = parseFloat(el.style.top);
      return { left, top, right: left + el.offsetWidth, bottom: top + el.offsetHeight };
    }, [x, y, id]);
    assert.ok(r.left >= 8 && r.top >= 8 && r.right <= w - 8 + 0.5 && r.bottom <= h - 8 + 0.5, `${name}: ${JSON.stringify(r)}`);
    if (name === 'right edge') assert.ok(Math.abs(r.right - (w - 8)) < 1, 'ends 8 px inside');
  }
  await page.mouse.click(5, 300);
  assert.equal(await page.locator('.dropdown-menu').count(), 0, 'a click elsewhere closes it');
});

test('favorite from the menu follows the host and updates the drawn card', async () => {
  const id = await page.evaluate(() => S.media[1].id);
  await page.click(`.media-card[data-id="${id}"] .more-btn`);
  await page.click('.entry-menu .menu-item[data-value="favorite"]');
  await toastSeen('Added to favorites');
  assert.equal(await page.locator(`.media-card[data-id="${id}"] .fav-heart`).count(), 1);
  const host = await page.evaluate((i) => getLibrary().then((l) => l.find((m) => m.id === i).favorite), id);
  assert.equal(host, true);
});

test('a background update of the library leaves open menus open; scrolling their list closes them', async () => {
  const id = await page.evaluate(() => S.media[0].id);
  const update = () => page.evaluate(async (i) => {
    const e = { ...S.media.find((m) => m.id === i), title: `Retagged ${Math.random()}` };
    window.onLibraryDelta(JSON.stringify([e]));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  }, id);
  await page.click(`.media-card[data-id="${id}"]`, { button: 'right' });
  await update();
  assert.equal(await page.locator('.entry-menu').count(), 1, 'entry menu survives a redraw behind it');
  await page.click('#settings-btn');
  await openSettingMenu('Theme');
  await update();
  assert.equal(await page.locator('.setting-menu').count(), 1, 'a dialog dropdown survives the list redrawn behind');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.modal-settings').count(), 0);
  await page.click(`.media-card[data-id="${id}"]`, { button: 'right' });
  await page.evaluate(async () => {
    const body = document.getElementById('content-body');
    body.scrollTop = body.scrollHeight;
    body.dispatchEvent(new Event('scroll'));
    await new Promise((r) => requestAnimationFrame(r));
  });
  assert.equal(await page.locator('.entry-menu').count(), 0, 'scrolling the list the card sits in closes it');
});

test('settings dropdowns: numbers come back as numbers and take effect', async () => {
  await page.click('#settings-btn');
  await page.waitForSelector('.modal-settings');
  const pick = async (row, label) => {
    await openSettingMenu(row);
    await page.click(`.setting-menu .menu-item:has-text("${label}")`);
  };
  const cases = [
    ['Playback speed', '0.75x', 'playbackRate', 0.75],
    ['Visualizer mode', 'wave', 'visualizerMode', 1],
    ['Layout', 'List', 'layout', 'list'],
    ['Sort by', 'Title', 'sortField', 'title'],
    ['Sort direction', 'Ascending', 'sortDir', 'asc'],
  ];
  for (const [row, label, key, want] of cases) {
    await pick(row, label);
    assert.strictEqual(await page.evaluate((k) => S.settings[k], key), want, row);
  }
  assert.equal(await page.evaluate(() => document.getElementById('audio-el').playbackRate), 0.75);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.modal-settings').count(), 0, 'Escape closes the dialog');
  // Sorted by title, ascending, in list layout.
  await page.click('.nav-item[data-view="library"]');
  const titles = await page.$$eval('#media-holder .media-row .t', (els) => els.map((e) => e.textContent));
  assert.deepEqual(titles, [...titles].sort((a, b) => (a.toLowerCase() < b.toLowerCase() ? -1 : 1)));
  await page.waitForTimeout(600);
  const saved = await page.evaluate(() => getSettings());
  assert.deepEqual([saved.layout, saved.sortField, saved.sortDir, saved.visualizerMode], ['list', 'title', 'asc', 1]);
});

test('playlist dialogs: empty and duplicate names, rename, add, delete asks first', async () => {
  await page.click('.nav-new');
  await page.click('.modal .ok-btn');
  await toastSeen('Playlist created');
  assert.deepEqual((await hostPlaylists()).map((p) => p.name), ['New Playlist']);
  // The same name again: the host's refusal, the dialog stays open.
  await page.click('.nav-new');
  await page.fill('.modal .text-field', '  New Playlist ');
  await page.press('.modal .text-field', 'Enter');
  await toastSeen('A playlist with this name already exists');
  assert.equal(await page.locator('.modal').count(), 1);
  await page.click('.modal .cancel-btn');
  // Add-to-playlist: a duplicate name in "Create & Add" keeps the dialog too.
  const id = await page.evaluate(() => S.media[0].id);
  await page.evaluate((i) => openAddToPlaylistModal(i), id);
  await page.fill('.modal .text-field', 'New Playlist');
  await page.click('.modal .create-add');
  await toastSeen('A playlist with this name already exists');
  await page.click('.modal .pl-choice');
  await toastSeen('Added to playlist');
  assert.equal(await page.locator('.modal').count(), 0);
  const pid = (await hostPlaylists())[0].id;
  assert.deepEqual((await hostPlaylists())[0].trackIds, [id]);
  // Rename: blank changes nothing; a name renames.
  await page.click(`.nav-item[data-playlist="${pid}"]`);
  await page.click('.pl-rename');
  await page.fill('.modal .text-field', '   ');
  await page.click('.modal .ok-btn');
  assert.equal(await page.textContent('.view-title'), 'New Playlist');
  await page.click('.pl-rename');
  await page.fill('.modal .text-field', 'Road Trip');
  await page.click('.modal .ok-btn');
  await toastSeen('Playlist renamed');
  assert.equal(await page.textContent('.view-title'), 'Road Trip');
  assert.equal(await page.textContent('.view-sub'), await page.evaluate((i) => `1 track · ${formatTime(S.media.find((m) => m.id === i).duration)}`, id));
  // The same entry again asks first; a second one is added plainly.
  const other = await page.evaluate(() => S.media[1].id);
  await page.evaluate((i) => openAddToPlaylistModal(i), id);
  await page.click('.modal .pl-choice');
  assert.equal(await page.textContent('.modal-confirm .confirm-text'), "Already in 'Road Trip' — add again?");
  await page.click('.modal-confirm .confirm-btn');
  await toastSeen('Added to playlist');
  await page.evaluate((i) => openAddToPlaylistModal(i), other);
  await page.click('.modal .pl-choice');
  await page.waitForFunction(() => document.querySelectorAll('.media-list .media-row').length === 3);
  const rows = () => page.$$eval('.media-list .media-row', (els) => els.map((e) => Number(e.dataset.id)));
  assert.deepEqual((await hostPlaylists())[0].trackIds, [id, id, other]);
  // The second of the two equal rows goes, by its place.
  await page.click('.media-list .media-row >> nth=1 >> .row-remove');
  await toastSeen('Removed from playlist');
  assert.deepEqual((await hostPlaylists())[0].trackIds, [id, other]);
  // Dragged above the first row, the last track leads the playlist.
  await page.dragAndDrop('.media-list .media-row >> nth=1', '.media-list .media-row >> nth=0',
    { targetPosition: { x: 40, y: 3 } });
  await page.waitForFunction((want) => getPlaylists().then((l) => JSON.stringify(l[0].trackIds) === want),
    JSON.stringify([other, id]));
  assert.deepEqual(await rows(), [other, id]);
  // Export from the header and from the sidebar's menu, through the chooser.
  const m3u = path.join(media, 'road-trip.m3u');
  session.bridge.queueDialog(m3u);
  await page.click('.pl-export');
  await toastSeen('Playlist exported');
  assert.equal(session.bridge.lines.filter((l) => l.dialog === 'save').at(-1).name, 'Road Trip.m3u');
  assert.ok(readFileSync(m3u, 'utf8').startsWith('#EXTM3U'));
  await page.click(`.nav-item[data-playlist="${pid}"]`, { button: 'right' });
  assert.deepEqual(await page.$$eval('.playlist-menu .menu-item', (els) => els.map((e) => e.textContent)),
    ['Rename', 'Export as M3U', 'Delete']);
  session.bridge.queueDialog('');
  await page.click('.playlist-menu .menu-item[data-value="export"]');
  await page.waitForFunction(() => !document.querySelector('.playlist-menu'));
  // Delete asks; cancelling keeps the playlist.
  await page.click('.pl-delete');
  assert.match(await page.textContent('.modal .confirm-text'), /^Delete "Road Trip"\? This cannot be undone\.$/);
  await page.click('.modal .cancel-btn');
  assert.equal((await hostPlaylists()).length, 1);
  assert.equal(await page.textContent('.view-title'), 'Road Trip');
  await page.click('.pl-delete');
  await page.click('.modal .confirm-btn');
  await toastSeen('Playlist deleted');
  assert.equal((await hostPlaylists()).length, 0);
  assert.equal(await page.textContent('.view-title'), 'Playlists');
});

test('shortcut keys act outside the search box and type inside it', async () => {
  // The fixtures last a second: repeat keeps the entry playing throughout.
  await page.evaluate(() => {
    setView('library');
    Object.assign(S.settings, { volume: 0.5, isMuted: false, repeatMode: 'one' });
  });
  const id = await page.evaluate(() => S.media[0].id);
  const before = await page.evaluate((i) => S.media.find((m) => m.id === i).playCount, id);
  await page.evaluate((i) => playMedia(i, [i]), id);
  await page.waitForFunction(() => S.isPlaying);
  // The drawn card's play count follows the host's, without a re-render.
  await page.waitForFunction(([i, n]) => document.querySelector(`.media-row[data-id="${i}"] .plays`)?.textContent === String(n),
    [id, before + 1]);
  await page.click('#search-input');
  await page.keyboard.press('Space');
  assert.equal(await page.inputValue('#search-input'), ' ');
  assert.equal(await page.evaluate(() => S.isPlaying), true, 'Space in the search box types');
  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => S.settings.isMuted), false);
  await page.fill('#search-input', '');
  await page.click('.view-title');
  const state = () => page.evaluate(() => [S.isPlaying, S.settings.isMuted, S.settings.volume, S.queueOpen, S.shortcutsOpen]);
  const cases = [
    ['Space', [false, false, 0.5, false, false]],
    ['Space', [true, false, 0.5, false, false]],
    ['ArrowUp', [true, false, 0.55, false, false]],
    ['ArrowDown', [true, false, 0.5, false, false]],
    ['m', [true, true, 0.5, false, false]],
    ['M', [true, false, 0.5, false, false]],
    ['q', [true, false, 0.5, true, false]],
    ['?', [true, false, 0.5, true, true]],
    ['Escape', [true, false, 0.5, true, false]],
  ];
  for (const [key, want] of cases) {
    await page.keyboard.press(key);
    assert.deepEqual(await state(), want, key);
  }
  assert.equal(await page.locator('.modal-shortcuts').count(), 0);
  await page.evaluate(() => { togglePlay(); });
});
