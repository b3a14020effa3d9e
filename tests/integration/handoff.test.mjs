// Single instance with real processes: later starts of ostrel-bridge hand
// their files (or a show request) to the running one and end at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { Bridge, BRIDGE_EXE } from '../e2e/bridge.mjs';
import { generateFixtures, sleep } from './fixtures.mjs';

const fixtures = generateFixtures();
const run = promisify(execFile);

// A running player with the page ready, and a folder for media copies.
async function runningPlayer() {
  const first = await Bridge.start();
  await first.call('uiReady');
  const dir = mkdtempSync(path.join(tmpdir(), 'ostrel-handoff-'));
  const runtime = path.join(first.home, '.run');
  const media = (name, fixture = 'song.wav') => {
    const file = path.join(dir, name);
    copyFileSync(path.join(fixtures, fixture), file);
    return file;
  };
  const close = async () => {
    await first.close();
    rmSync(dir, { recursive: true, force: true });
  };
  return { first, runtime, media, close };
}

// A later start with the same runtime folder (its own home); resolves with
// its exit once it has handed over.
async function laterStart(runtime, args) {
  const home = mkdtempSync(path.join(tmpdir(), 'ostrel-second-'));
  try {
    const started = Date.now();
    const { stdout } = await run(BRIDGE_EXE, args, {
      env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime }, timeout: 30000,
    });
    return { stdout, ms: Date.now() - started };
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

// Every path the page was asked to play, in order: [id, path] pairs.
function played(bridge) {
  const out = [];
  for (const l of bridge.lines) {
    const m = typeof l.eval === 'string' && /^window\.openFileFromArgs\((\d+), (".*")\)$/.exec(l.eval);
    if (m) out.push([Number(m[1]), JSON.parse(m[2])]);
  }
  return out;
}

async function waitForPlays(bridge, count, timeout = 30000) {
  const until = Date.now() + timeout;
  while (played(bridge).length < count && Date.now() < until) await sleep(50);
  return played(bridge);
}

test('a later start with a path: added, played once, window left alone, exit 0 with no output', async () => {
  const p = await runningPlayer();
  try {
    const file = p.media("it's a ünïcødé song.wav");
    const second = await laterStart(p.runtime, [file]);
    assert.equal(second.stdout, '');
    const plays = await waitForPlays(p.first, 1);
    assert.equal(plays.length, 1);
    assert.equal(plays[0][1], file);
    const library = await p.first.call('getLibrary');
    const entry = (library.media || library).find((m) => m.id === plays[0][0]);
    assert.equal(entry.filePath, file);
    await sleep(500);
    assert.equal(played(p.first).length, 1, 'played once');
    assert.ok(!p.first.lines.some((l) => l.window === 'show'), 'paths alone do not show the window');
  } finally {
    await p.close();
  }
});

test('a later start without paths shows the window; one with a non-media file changes nothing', async () => {
  const p = await runningPlayer();
  try {
    await laterStart(p.runtime, []);
    await p.first.waitFor((l) => l.window === 'show', 20000);
    await laterStart(p.runtime, [p.media('notes.txt', 'notes.txt')]);
    await sleep(1000);
    assert.equal(played(p.first).length, 0);
  } finally {
    await p.close();
  }
});

test('twenty later starts at once: twenty paths arrive, each once', async () => {
  const p = await runningPlayer();
  try {
    const files = Array.from({ length: 20 }, (_, i) => p.media(`track ${i}.wav`));
    const seconds = await Promise.all(files.map((f) => laterStart(p.runtime, [f])));
    assert.ok(seconds.every((s) => s.stdout === ''));
    const plays = await waitForPlays(p.first, 20);
    await sleep(500);
    assert.deepEqual(played(p.first).map(([, f]) => f).sort(), [...files].sort());
    assert.equal(new Set(plays.map(([id]) => id)).size, 20);
  } finally {
    await p.close();
  }
});

test('a relative path is made absolute by the later start', async () => {
  const p = await runningPlayer();
  try {
    const file = p.media('relative song.wav');
    const home = mkdtempSync(path.join(tmpdir(), 'ostrel-second-'));
    await run(BRIDGE_EXE, [path.basename(file)], {
      cwd: path.dirname(file), env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: p.runtime },
    });
    rmSync(home, { recursive: true, force: true });
    assert.deepEqual((await waitForPlays(p.first, 1)).map(([, f]) => f), [file]);
  } finally {
    await p.close();
  }
});

function sendRaw(socketPath, bytes) {
  return new Promise((resolve) => {
    const c = connect(socketPath, () => c.end(bytes));
    c.on('close', resolve);
    c.on('error', resolve);
  });
}

test('messages: 65,536 bytes are taken, 65,537 bytes are dropped whole', async () => {
  const p = await runningPlayer();
  try {
    const socket = path.join(p.runtime, 'OstrelMediaPlayerIPC.sock');
    const padded = (file, size) => Buffer.from(file + '\n'.repeat(size - Buffer.byteLength(file)));
    const dropped = p.media('too long.wav');
    const taken = p.media('just fits.wav');
    await sendRaw(socket, padded(dropped, 65537));
    await sendRaw(socket, padded(taken, 65536));
    await sendRaw(socket, Buffer.from(`show\n${p.media('with show.wav')}\n`));
    await p.first.waitFor((l) => l.window === 'show', 20000);
    const plays = await waitForPlays(p.first, 2);
    await sleep(500);
    assert.deepEqual(played(p.first).map(([, f]) => f), [taken, path.join(path.dirname(taken), 'with show.wav')]);
    assert.equal(plays.length, 2);
  } finally {
    await p.close();
  }
});

test("the player's own paths are played when the page is ready, once", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'ostrel-own-'));
  const file = path.join(dir, 'own start.wav');
  copyFileSync(path.join(fixtures, 'song.wav'), file);
  const b = await Bridge.start({ args: [file] });
  try {
    await sleep(500);
    assert.equal(played(b).length, 0, 'nothing before the page is ready');
    await b.call('uiReady');
    assert.deepEqual((await waitForPlays(b, 1)).map(([, f]) => f), [file]);
    await b.call('uiReady');
    await sleep(500);
    assert.equal(played(b).length, 1);
  } finally {
    await b.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
