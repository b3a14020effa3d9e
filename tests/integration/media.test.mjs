// Media rows through ostrel-bridge: probe, enrichment, media URLs fetched
// back from the media server, the token, thumbnails and lyrics.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, copyFileSync, unlinkSync } from 'node:fs';
import path from 'node:path';
import http from 'node:http';
import { Bridge, BridgeError } from '../e2e/bridge.mjs';
import { generateFixtures, musicFolder, sleep } from './fixtures.mjs';

const fixtures = generateFixtures();
let b;
let music;

before(async () => {
  music = musicFolder(['tagged_v23.mp3', 'tagged_v23.lrc', 'song.wav']);
  // song.wav stays unread by the background tag reader (its test hook stops
  // it there), so the first-play probe has something to enrich.
  b = await Bridge.start({ env: { OSTREL_TAG_WORKER_ABORT_MARK: 'song.wav' } });
});
after(async () => {
  assert.deepEqual(await b.close(), { code: 0, signal: null });
  music.cleanup();
});

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('probeFile: a missing or unreadable file still gets its name, type and size; a real one its details', async () => {
  const missing = path.join(music.dir, 'missing & gone.mp3');
  const record = await b.call('probeFile', missing);
  const filled = Object.entries(record).filter(([, v]) => v !== '' && v !== 0);
  assert.deepEqual(filled, [['filePath', missing], ['title', 'missing & gone'], ['mediaType', 'unknown']]);
  const broken = path.join(music.dir, 'broken_clip.webm');
  writeFileSync(broken, 'not a video at all');
  const unread = await b.call('probeFile', broken);
  assert.equal(unread.title, 'broken clip');
  assert.equal(unread.mediaType, 'video');
  assert.equal(unread.fileSize, 18);
  assert.equal(unread.duration, 0);
  unlinkSync(broken);
  const real = await b.call('probeFile', path.join(music.dir, 'tagged_v23.mp3'));
  assert.ok(real.duration > 0);
  assert.equal(real.mediaType, 'audio');
  await assert.rejects(b.call('probeFile', 1), BridgeError);
});

test('probeAndEnrichMedia: unknown id, enriched once, then answered without probing', async () => {
  assert.deepEqual(await b.call('probeAndEnrichMedia', 9999), { error: 'not found' });
  assert.deepEqual(await b.call('scanLibrary', music.dir), { async: true });
  await b.waitFor((l) => l.eval?.startsWith('window.scanLibraryCallback(2,'));
  const wav = (await b.call('getLibrary')).find((m) => m.filePath.endsWith('song.wav'));
  assert.equal(wav.duration, 0);
  assert.deepEqual(await b.call('probeAndEnrichMedia', wav.id), { ok: true, enriched: true });
  const after = (await b.call('getLibrary')).find((m) => m.id === wav.id);
  assert.ok(after.duration > 0);
  assert.deepEqual(await b.call('probeAndEnrichMedia', wav.id), { ok: true, enriched: false });
});

test('getFileUrl: paths with &, +, #, % and spaces of library entries come back byte for byte from the media server', async () => {
  const port = await b.call('getMediaPort');
  assert.ok(port >= 19700 && port <= 19799, String(port));
  const token = await b.call('getMediaToken');
  assert.match(token, /^[0-9a-f]{32}$/);
  for (const name of ['a & b.wav', 'c+d.wav', 'e #1.wav', '100% f=g.wav', "it's \"q\".wav"]) {
    const file = path.join(music.dir, name);
    copyFileSync(path.join(fixtures, 'song.wav'), file);
    // The server answers for the library's files only.
    assert.equal((await get(await b.call('getFileUrl', file))).status, 404);
    assert.ok((await b.call('addFileToLibrary', file)).id > 0);
    const url = await b.call('getFileUrl', file);
    assert.ok(url.startsWith(`http://127.0.0.1:${port}/file?path=`), url);
    assert.ok(url.includes(`t=${token}`));
    const res = await get(url);
    assert.equal(res.status, 200, `${name}: ${url}`);
    assert.ok(res.body.equals(readFileSync(file)), name);
  }
  const withoutToken = (await b.call('getFileUrl', path.join(music.dir, 'c+d.wav'))).replace(/&t=.*/, '');
  assert.equal((await get(withoutToken)).status, 404);
});

test('getThumbnail: a data URL from a file with a cover, "" for a missing file', async () => {
  const url = await b.call('getThumbnail', path.join(music.dir, 'tagged_v23.mp3'));
  assert.match(url, /^data:image\/jpeg;base64,[A-Za-z0-9+/]+=*$/);
  assert.equal(await b.call('getThumbnail', path.join(music.dir, 'nothing.mp4')), '');
});

test('findLyrics: the file beside the media, an empty one counts as none', async () => {
  const found = await b.call('findLyrics', path.join(music.dir, 'tagged_v23.mp3'));
  assert.equal(found.found, true);
  assert.equal(found.format, 'lrc');
  assert.equal(found.content, readFileSync(path.join(music.dir, 'tagged_v23.lrc'), 'utf8'));
  writeFileSync(path.join(music.dir, 'song.lrc'), '');
  assert.deepEqual(await b.call('findLyrics', path.join(music.dir, 'song.wav')), { found: false });
  assert.deepEqual(await b.call('findLyrics', '/nowhere/x.mp3'), { found: false });
});

test('thumbnail announcements wait for uiReady, then arrive once, in order', async () => {
  const media = path.join(music.dir, 'tagged_v23.mp3');
  // A fresh bridge: the page has not announced itself yet.
  const fresh = await Bridge.start();
  try {
    const { id } = await fresh.call('addFileToLibrary', media);
    assert.ok(id > 0);
    await sleep(1500);
    const thumbs = () => fresh.evals().filter((e) => e.includes('window.onThumbnailReady('));
    assert.deepEqual(thumbs(), [], 'held back before uiReady');
    assert.equal(await fresh.call('uiReady'), null);
    await fresh.waitFor((l) => l.eval?.includes('window.onThumbnailReady('));
    await sleep(500);
    const all = thumbs().flatMap((e) => e.split(';'));
    assert.ok(all.length >= 1);
    assert.ok(all.every((s) => s.startsWith(`window.onThumbnailReady(${JSON.stringify(media)}, `)), all.join('\n'));
    assert.equal(await fresh.call('uiReady'), null); // a second call finds nothing to do
  } finally {
    await fresh.close();
  }
});
