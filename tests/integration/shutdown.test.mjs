// Every way the player ends (the page's close, the end of its input as the
// tray's quit does, SIGTERM, SIGHUP, SIGINT) saves what changed, ends with
// status 0 and leaves no temporary file behind: not in the temporary
// folder (page, icon), not in the data folder (half-written saves,
// half-made thumbnails).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Bridge } from '../e2e/bridge.mjs';
import { generateFixtures } from './fixtures.mjs';

const fixtures = generateFixtures();

// A library whose one entry lacks its thumbnail, so the start-up sweep has
// something to make.
function homeWithUnsweptEntry(mediaPath) {
  const home = mkdtempSync(path.join(tmpdir(), 'ostrel-home-'));
  mkdirSync(path.join(home, 'OstrelMediaPlayer'));
  writeFileSync(path.join(home, 'OstrelMediaPlayer/library.json'), JSON.stringify({
    media: [{ id: 1, filePath: mediaPath, title: 'Tagged', mediaType: 'audio', thumbnail: '' }],
    playlists: null, nextId: 2, nextPid: 1,
  }));
  return home;
}

function filesUnder(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => path.join(e.parentPath ?? e.path, e.name));
}

const ENDINGS = [
  { name: 'win_close', end: async (b) => assert.equal(await b.call('win_close'), null) },
  { name: 'end of input (quit)', end: async (b) => b.child.stdin.end() },
  { name: 'SIGTERM', end: async (b) => b.child.kill('SIGTERM') },
  { name: 'SIGHUP', end: async (b) => b.child.kill('SIGHUP') },
  { name: 'SIGINT', end: async (b) => b.child.kill('SIGINT') },
];

for (const ending of ENDINGS) {
  test(`${ending.name}: the library is saved and no temporary file remains`, async () => {
    const media = path.join(fixtures, 'tagged_v23.mp3');
    const home = homeWithUnsweptEntry(media);
    const temp = mkdtempSync(path.join(tmpdir(), 'ostrel-tmp-'));
    const b = await Bridge.start({ home, env: { TMPDIR: temp } });
    try {
      await b.call('uiReady');
      await b.waitFor((l) => l.eval?.startsWith('window.onThumbnailReady('));
      await b.call('createPlaylist', 'Kept');
      assert.ok(readdirSync(temp).length > 0, 'the page and icon files exist while it runs');
      await ending.end(b); // well before the debounced save is due
      assert.deepEqual(await b.exited, { code: 0, signal: null });
      const stored = JSON.parse(readFileSync(path.join(home, 'OstrelMediaPlayer/library.json'), 'utf8'));
      assert.deepEqual(stored.playlists.map((p) => p.name), ['Kept']);
      assert.match(stored.media[0].thumbnail, /thumbs\/.+\.jpg$/);
      assert.ok(existsSync(stored.media[0].thumbnail));
      assert.deepEqual(readdirSync(temp), []);
      const leftovers = filesUnder(path.join(home, 'OstrelMediaPlayer'))
        .filter((f) => /\.tmp|\.part|~$/.test(path.basename(f)));
      assert.deepEqual(leftovers, []);
    } finally {
      await b.close();
      rmSync(home, { recursive: true, force: true });
      rmSync(temp, { recursive: true, force: true });
    }
  });
}
