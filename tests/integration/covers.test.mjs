// Covers in the tag layouts real taggers write, through ostrel-bridge: a
// scan, then the start-up sweep (once the page is ready) makes each file's
// thumbnail from its own cover, and getThumbnail hands back that same
// thumbnail as a JPEG data URL.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Bridge } from '../e2e/bridge.mjs';
import { CASES, makeCoverLayouts } from './cover_layouts.mjs';
import { sleep } from './fixtures.mjs';

let dir;
let files;
before(() => {
  dir = mkdtempSync(path.join(tmpdir(), 'ostrel-covers-'));
  files = makeCoverLayouts(path.join(dir, 'music'));
});
after(() => rmSync(dir, { recursive: true, force: true }));

// The mean colour of a picture file as [r, g, b].
function meanColour(file) {
  const text = execFileSync('convert', [file, '-resize', '1x1!', '-depth', '8', 'txt:-']).toString();
  const m = text.match(/\((\d+),(\d+),(\d+)/);
  return m.slice(1, 4).map(Number);
}

test('a scan and the start-up sweep give every layout its own cover as thumbnail', async () => {
  const home = path.join(dir, 'home');
  const first = await Bridge.start({ home });
  assert.deepEqual(await first.call('scanLibrary', path.join(dir, 'music')), { async: true });
  await first.waitFor((l) => l.eval === `window.scanLibraryCallback(${CASES.length}, '')`);
  await first.close();

  const b = await Bridge.start({ home });
  try {
    // The sweep starts once the page says it is ready.
    await b.call('uiReady');
    let entries = [];
    for (let i = 0; i < 120; i++) {
      entries = await b.call('getLibrary');
      if (entries.every((e) => e.thumbnail)) break;
      await sleep(500);
    }
    for (const c of CASES) {
      const entry = entries.find((e) => e.filePath === files[c.file].path);
      assert.ok(entry?.thumbnail, `${c.file}: no thumbnail`);
      const want = meanColour(path.join(dir, 'music/.work', `${c.colour}.${c.png ? 'png' : 'jpg'}`));
      const got = meanColour(entry.thumbnail);
      assert.ok(got.every((v, k) => Math.abs(v - want[k]) < 24), `${c.file}: ${got} instead of ${want}`);
    }
    // The cache answers from the file the sweep made: no second extraction.
    for (const c of CASES) {
      const entry = entries.find((e) => e.filePath === files[c.file].path);
      const url = await b.call('getThumbnail', files[c.file].path);
      assert.equal(url, `data:image/jpeg;base64,${readFileSync(entry.thumbnail).toString('base64')}`, c.file);
    }
  } finally {
    assert.deepEqual(await b.close(), { code: 0, signal: null });
  }
});
