// The in-process audio player through ostrel-bridge (whose output is the
// null output, pulling in real time): every format reports its progress as
// page script every 250 ms and then the end, and the other native rows
// answer their maps.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { Bridge, BridgeError } from '../e2e/bridge.mjs';
import { generateFixtures, sleep } from './fixtures.mjs';

const fixtures = generateFixtures();
const END = 'window.onNativeProgress(0.000000,0.000000)';
const PROGRESS = /^window\.onNativeProgress\((\d+\.\d{6}),(\d+\.\d{6})\)$/;
let b;
const arrivals = []; // [time, script] of every evaluated progress script

before(async () => {
  b = await Bridge.start();
  b.onLine((l) => { if (l.eval?.startsWith('window.onNativeProgress(')) arrivals.push([Date.now(), l.eval]); });
});
after(async () => {
  assert.deepEqual(await b.close(), { code: 0, signal: null });
});

for (const name of ['song.wav', 'song.flac', 'song.ogg', 'tagged_v23.mp3']) {
  test(`nativePlay ${name}: progress every 250 ms, then the end once`, async () => {
    const from = arrivals.length;
    const start = Date.now();
    const answer = await b.call('nativePlay', path.join(fixtures, name));
    assert.equal(answer.ok, true);
    assert.ok(Math.abs(answer.duration - 1) < 0.1, String(answer.duration));
    await b.waitFor((l) => l.eval === END, 15000, { includeSeen: false });
    await sleep(400); // a second end must not follow
    const mine = arrivals.slice(from);
    const ends = mine.filter(([, s]) => s === END);
    assert.equal(ends.length, 1);
    assert.equal(mine.at(-1)[1], END);
    const ticks = mine.slice(0, -1);
    assert.ok(ticks.length >= 2 && ticks.length <= 5, `${ticks.length} reports for a 1 s file`);
    let position = -1;
    ticks.forEach(([at, script], i) => {
      const [, p, d] = script.match(PROGRESS);
      assert.equal(Number(d), answer.duration);
      assert.ok(Number(p) > position, script);
      position = Number(p);
      // On the 250 ms ticker's phase, never early; late by a busy machine at most.
      const due = 250 * (i + 1);
      assert.ok(at - start >= due - 5 && at - start < due + 1500, `report ${i} after ${at - start} ms`);
    });
    assert.ok(ends[0][0] - start >= 1000, 'the end comes after the second of sound');
    assert.equal(await b.call('nativeIsPlaying'), true, 'an ended track stays current');
  });
}

test('native rows: refusals, controls and the stop', async () => {
  assert.deepEqual(await b.call('nativePlay', path.join(fixtures, 'song.m4a')), { error: 'unsupported format: .m4a' });
  assert.deepEqual(await b.call('nativePlay', '/nowhere/x.mp3'), { error: 'cannot open file: No such file or directory' });
  assert.deepEqual(await b.call('nativeGetPosition'), { currentTime: 0, duration: 0, playing: false });
  assert.equal(await b.call('nativeIsPlaying'), false);
  for (const [name, arg] of [['nativePause', true], ['nativeSetVolume', 0.5], ['nativeSetRate', 1], ['nativeSeek', 0]]) {
    assert.deepEqual(await b.call(name, arg), { error: 'nothing playing' }, name);
  }
  await assert.rejects(b.call('nativeSeek', 'later'), BridgeError);

  const from = arrivals.length;
  assert.equal((await b.call('nativePlay', path.join(fixtures, 'song.wav'))).ok, true);
  assert.deepEqual(await b.call('nativePause', true), { ok: true, paused: true });
  assert.deepEqual(await b.call('nativeSeek', 0.5), { ok: true });
  const paused = await b.call('nativeGetPosition');
  assert.deepEqual(paused, { currentTime: 0.5, duration: 1, playing: false });
  assert.deepEqual(await b.call('nativeSetVolume', 0), { ok: true });
  assert.deepEqual(await b.call('nativeSetRate', 4), { ok: true });
  assert.deepEqual(await b.call('nativePause', false), { ok: true, paused: false });
  assert.deepEqual(await b.call('nativeStop'), { ok: true });
  assert.deepEqual(await b.call('nativeStop'), { ok: true });
  await sleep(700);
  assert.ok(!arrivals.slice(from).some(([, s]) => s === END), 'no end after a stop');
  assert.equal(await b.call('nativeIsPlaying'), false);
});
