// The audio/video extras through ostrel-bridge: whether sound can be heard,
// and edited lyrics written beside the media file without overwriting an
// edit made elsewhere.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Bridge, BridgeError } from '../e2e/bridge.mjs';
import { generateFixtures, musicFolder } from './fixtures.mjs';

generateFixtures();

function alsaPlaybackDevice() {
  try {
    return readdirSync('/dev/snd').some((n) => /^pcmC\d+D\d+p$/.test(n));
  } catch {
    return false;
  }
}

test('getAudioOutput: a sound server that accepts connections counts, a stale socket does not', async () => {
  const run = mkdtempSync(path.join(tmpdir(), 'ostrel-run-'));
  mkdirSync(path.join(run, 'pulse'));
  const socket = path.join(run, 'pulse/native');
  const env = { XDG_RUNTIME_DIR: run, PULSE_SERVER: '', PULSE_RUNTIME_PATH: '', PIPEWIRE_REMOTE: '' };
  const ask = async () => {
    const b = await Bridge.start({ env });
    try { return await b.call('getAudioOutput'); } finally { await b.close(); }
  };
  try {
    const none = await ask();
    if (alsaPlaybackDevice()) assert.deepEqual(none, { available: true, kind: 'alsa' });
    else assert.deepEqual(none, { available: false, kind: '' });
    const server = createServer((c) => c.end());
    await new Promise((resolve) => server.listen(socket, resolve));
    assert.deepEqual(await ask(), { available: true, kind: 'pulse' });
    await new Promise((resolve) => server.close(resolve));
    writeFileSync(socket, ''); // left behind by a server that died
    assert.equal((await ask()).kind === 'pulse', false);
  } finally {
    rmSync(run, { recursive: true, force: true });
  }
});

test('saveLyricsFile writes beside the entry and refuses a file changed since it was read', async () => {
  const music = musicFolder(['song.flac']);
  const b = await Bridge.start();
  try {
    const { id } = await b.call('addFileToLibrary', path.join(music.dir, 'song.flac'));
    const lrc = path.join(music.dir, 'song.lrc');
    const cases = [
      // [label, content, expected (what the page read), answer, file afterwards]
      ['new file', '[00:01]a', '', { ok: true, path: lrc }, '[00:01]a'],
      ['unchanged since read', '[00:02]b', '[00:01]a', { ok: true, path: lrc }, '[00:02]b'],
      ['changed since read', '[00:03]c', '[00:01]a', { error: 'the lyrics file changed since it was read', changed: true, path: lrc }, '[00:02]b'],
      ['created elsewhere meanwhile', '[00:04]d', '', { error: 'the lyrics file changed since it was read', changed: true, path: lrc }, '[00:02]b'],
    ];
    for (const [label, content, expected, answer, after] of cases) {
      assert.deepEqual(await b.call('saveLyricsFile', id, content, expected), answer, label);
      assert.equal(readFileSync(lrc, 'utf8'), after, label);
    }
    const found = await b.call('findLyrics', path.join(music.dir, 'song.flac'));
    assert.deepEqual(found, { found: true, content: '[00:02]b', format: 'lrc' });
    assert.deepEqual(await b.call('saveLyricsFile', 99999, 'x', ''), { error: 'not found' });
    await assert.rejects(b.call('saveLyricsFile', id, 'x'), BridgeError);
    await assert.rejects(b.call('saveLyricsFile', String(id), 'x', ''), BridgeError);
  } finally {
    await b.close();
    music.cleanup();
  }
});
