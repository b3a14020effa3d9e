// The window thread never waits on a child process: with an ffprobe that
// takes 10 s, other calls are answered at once while the probe runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, chmodSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Bridge } from '../e2e/bridge.mjs';
import { generateFixtures } from './fixtures.mjs';

const fixtures = generateFixtures();

test('getSettings and getLibrary answer while a 10 s probe is in flight', async () => {
  const bin = mkdtempSync(path.join(tmpdir(), 'ostrel-slow-ffprobe-'));
  writeFileSync(path.join(bin, 'ffprobe'), '#!/bin/sh\nsleep 10\nexit 1\n');
  chmodSync(path.join(bin, 'ffprobe'), 0o755);
  const b = await Bridge.start({ env: { PATH: `${bin}:${process.env.PATH}` } });
  try {
    const song = path.join(fixtures, 'song.ogg');
    const started = Date.now();
    const probe = b.call('probeFile', song);
    const waits = [];
    for (const name of ['getSettings', 'getLibrary', 'getSettings', 'getLibrary']) {
      const t0 = Date.now();
      await b.call(name);
      waits.push(Date.now() - t0);
    }
    console.log(`answers while probing: ${waits.join(', ')} ms`);
    // 0.2 s is the aim; the bound here leaves room for a loaded machine
    // while still failing for any call held behind the 10 s probe.
    for (const ms of waits) assert.ok(ms < 2000, `a call waited ${ms} ms behind the probe`);
    const record = await probe;
    assert.ok(Date.now() - started >= 9000, 'the probe really ran its 10 s');
    assert.equal(record.filePath, song);
  } finally {
    await b.close();
    rmSync(bin, { recursive: true, force: true });
  }
});
