// The playback engine's rules in Chromium, against a stand-in host whose
// media URLs serve short silent WAV files.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, makeEntry, calls } from './mock-host.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const five = () => [1, 2, 3, 4, 5].map((id) => makeEntry(id, { duration: 6 }));
const state = (page) => page.evaluate(() => ({
  index: S.currentIndex, queue: S.queue.slice(), playing: S.isPlaying, time: S.currentTime,
  loopA: S.loopA, loopB: S.loopB, sleep: S.settings.sleepTimerMs,
  paused: document.getElementById('audio-el').paused,
  audioTime: document.getElementById('audio-el').currentTime,
}));
// A play is reported once the file's metadata has loaded.
const waitReports = (page, n) => page.waitForFunction((n) => window.__calls.filter((c) => c[0] === 'recordPlay').length >= n,
  n, { timeout: 15000 });
const waitPlaying = (page) => page.waitForFunction(() => {
  const a = document.getElementById('audio-el');
  return !a.paused && a.currentTime > 0.2;
}, null, { timeout: 15000 });

// A page with five entries whose first is playing from the start of the list.
async function openPlayingFirst() {
  const opened = await openPage(browser, { media: five() });
  await opened.page.evaluate(() => playMedia(S.media[0].id, S.media.map((m) => m.id)));
  await waitPlaying(opened.page);
  return opened;
}

test('next and prev at the ends of the queue, by repeat mode', async () => {
  const { page, errors } = await openPage(browser, { media: five() });
  const cases = [
    // [repeat, start index, time, action, want index, want playing, plays reported]
    ['none', 4, 0, 'next', 4, false, 0],
    ['one', 4, 0, 'next', 4, false, 0],
    ['all', 4, 0, 'next', 0, true, 1],
    ['none', 2, 3.5, 'prev', 2, true, 0],
    ['none', 2, 2, 'prev', 1, true, 1],
    ['none', 0, 0, 'prev', 0, true, 1],
    ['all', 0, 0, 'prev', 4, true, 1],
  ];
  for (const [repeat, start, time, action, want, playing, plays] of cases) {
    const label = `${action} from ${start} at ${time}s with repeat ${repeat}`;
    await page.evaluate(async ([repeat, start]) => {
      S.settings.repeatMode = repeat;
      await playMedia(S.media[start].id, S.media.map((m) => m.id));
    }, [repeat, start]);
    await waitPlaying(page);
    const before = (await calls(page, 'recordPlay')).length;
    await page.evaluate(([action, time]) => { S.currentTime = time; window[action](); }, [action, time]);
    await waitReports(page, before + plays);
    await page.waitForTimeout(300);
    const s = await state(page);
    assert.equal(s.index, want, label);
    assert.equal(s.playing, playing, label);
    assert.equal((await calls(page, 'recordPlay')).length - before, plays, label);
    if (!playing) {
      assert.equal(s.paused, true, label);
      assert.equal(s.audioTime, 0, label);
    }
    if (action === 'prev' && time > 3) assert.ok(s.audioTime < 1, `${label}: restarted`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the natural end of an entry: next, repeat one, end-of-track sleep', async () => {
  const media = [1, 2, 3].map((id) => makeEntry(id, { duration: 1 }));
  const { page } = await openPage(browser, { media });
  // Plain end: moves on and reports the new entry once.
  await page.evaluate(() => playMedia(1, [1, 2, 3]));
  await page.waitForFunction(() => S.currentIndex === 1, null, { timeout: 15000 });
  await waitReports(page, 2);
  assert.deepEqual((await calls(page, 'recordPlay')).map((c) => c[1]), [1, 2]);
  // Repeat one: the same entry starts again, with no new report.
  await page.evaluate(() => { S.settings.repeatMode = 'one'; });
  await page.evaluate(() => new Promise((resolve) => {
    document.getElementById('audio-el').addEventListener('ended', () => setTimeout(resolve, 300), { once: true });
  }));
  let s = await state(page);
  assert.equal(s.index, 1);
  assert.equal(s.paused, false);
  assert.equal((await calls(page, 'recordPlay')).length, 2);
  // End of track: stops on the same entry and clears the timer.
  await page.evaluate(() => { S.settings.repeatMode = 'none'; setSleepTimer(-1); });
  await page.evaluate(() => new Promise((resolve) => {
    document.getElementById('audio-el').addEventListener('ended', () => setTimeout(resolve, 300), { once: true });
  }));
  s = await state(page);
  assert.equal(s.index, 1);
  assert.equal(s.playing, false);
  assert.equal(s.sleep, 0);
  await page.close();
});

test('timed sleep stops playback and clears itself; the button shows minutes left', async () => {
  const { page } = await openPage(browser, { media: five() });
  await page.evaluate(() => playMedia(1, []));
  await waitPlaying(page);
  await page.evaluate(() => setSleepTimer(61000));
  assert.equal(await page.locator('.b-sleep .btn-note').textContent(), '2m');
  assert.ok(await page.locator('.b-sleep').evaluate((b) => b.classList.contains('active')));
  await page.evaluate(() => setSleepTimer(1500));
  await page.waitForFunction(() => S.settings.sleepTimerMs === 0, null, { timeout: 5000 });
  const s = await state(page);
  assert.equal(s.playing, false);
  assert.equal(s.paused, true);
  assert.equal(s.index, 0);
  await page.close();
});

test('A-B loop: B needs A, the audio returns to A at B, B before A never jumps', async () => {
  const { page } = await openPage(browser, { media: five() });
  await page.evaluate(() => playMedia(1, []));
  await waitPlaying(page);
  assert.ok(await page.locator('.ab-b').isDisabled());
  await page.evaluate(() => { S.currentTime = 2; toggleLoopB(); });
  assert.equal((await state(page)).loopB, -1);
  await page.evaluate(() => { seek(0.4); toggleLoopA(); });
  assert.equal(await page.locator('.ab-clear').count(), 0);
  assert.ok(await page.locator('.mark-a').count() === 1 && await page.locator('.mark-b').count() === 0);
  await page.evaluate(() => { seek(1.4); toggleLoopB(); });
  assert.equal(await page.locator('.ab-clear').count(), 1);
  const maxSeen = await page.evaluate(() => new Promise((resolve) => {
    const a = document.getElementById('audio-el');
    let max = 0;
    const onTime = () => { max = Math.max(max, a.currentTime); };
    a.addEventListener('timeupdate', onTime);
    setTimeout(() => { a.removeEventListener('timeupdate', onTime); resolve(max); }, 3000);
  }));
  assert.ok(maxSeen > 1 && maxSeen < 2.2, `played inside the loop (max ${maxSeen})`);
  assert.equal((await state(page)).index, 0);
  // B before A: no jump, playback runs past B.
  await page.evaluate(() => { S.loopA = 3; S.loopB = 1; seek(2); });
  await page.waitForFunction(() => document.getElementById('audio-el').currentTime > 3.5, null, { timeout: 10000 });
  // Another entry clears the points; restarting the same keeps them.
  await page.evaluate(() => { S.loopA = 0.5; S.loopB = 1.5; playMedia(1, []); });
  assert.equal((await state(page)).loopA, 0.5);
  await page.evaluate(() => playMedia(2, []));
  assert.deepEqual([(await state(page)).loopA, (await state(page)).loopB], [-1, -1]);
  await page.close();
});

test('shuffle puts the chosen entry first; switching off brings back the order from before it', async () => {
  const media = Array.from({ length: 12 }, (_, i) => makeEntry(i + 1));
  const { page } = await openPage(browser, { media, settings: { shuffleOn: true } });
  const ctx = [3, 5, 7, 9, 11];
  for (let round = 0; round < 3; round++) {
    await page.evaluate((ctx) => playMedia(7, ctx), ctx);
    const s = await state(page);
    assert.equal(s.queue[0], 7);
    assert.equal(s.index, 0);
    assert.deepEqual(s.queue.slice().sort((a, b) => a - b), ctx);
  }
  // Off: the context's own order, still on the entry that plays.
  await page.evaluate(() => toggleShuffle());
  let s = await state(page);
  assert.deepEqual(s.queue, ctx);
  assert.equal(s.index, 2);

  // On and off again around edits made while shuffled: what was queued
  // stays (play-next right after the current entry, the rest at the end),
  // what was removed stays out, and a move to another entry is kept.
  await page.evaluate(() => {
    toggleShuffle();
    addToQueue(12);
    removeFromQueue(S.queue.indexOf(3));
    jumpToQueue(S.queue.indexOf(9));
  });
  await page.evaluate(() => playNext(1));
  await page.evaluate(() => toggleShuffle());
  s = await state(page);
  assert.deepEqual(s.queue, [5, 7, 9, 1, 11, 12]);
  assert.equal(s.queue[s.index], 9);
  await page.close();
});

test('queue lines reorder by drag, the entry that plays stays current', async () => {
  const { page, errors } = await openPage(browser, { media: five() });
  await page.evaluate(() => { playMedia(2, [1, 2, 3, 4, 5]); S.queueOpen = true; renderQueue(); });
  const drag = async (from, to, after) => {
    const box = await page.locator('.q-item').nth(to).boundingBox();
    const y = box.y + (after ? box.height * 0.8 : box.height * 0.2);
    await page.dragAndDrop(`.q-item >> nth=${from}`, `.q-item >> nth=${to}`,
      { targetPosition: { x: box.width / 2, y: y - box.y } });
  };
  const cases = [
    // [from, to, drop below the middle, queue after, current entry]
    [0, 3, true, [2, 3, 4, 1, 5], 2],
    [4, 0, false, [5, 2, 3, 4, 1], 2],
    [1, 2, false, [5, 2, 3, 4, 1], 2],
  ];
  for (const [from, to, after, want, cur] of cases) {
    await drag(from, to, after);
    const s = await state(page);
    assert.deepEqual(s.queue, want, `${from} -> ${to}`);
    assert.equal(s.queue[s.index], cur);
    assert.deepEqual(await page.$$eval('.q-item', (els) => els.map((e) => e.classList.contains('current'))),
      want.map((id) => id === cur));
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('a mark on the bar while there is no sound output, gone once there is', async () => {
  const setup = () => {
    window.__output = { available: false, kind: '' };
    window.getAudioOutput = async () => window.__output;
  };
  const { page, errors } = await openPage(browser, { media: five(), setup });
  await page.evaluate(() => playMedia(1, []));
  const mark = page.locator('#now-playing-bar .np-nosound');
  await mark.waitFor({ timeout: 15000 });
  assert.equal(await mark.textContent(), 'No sound device');
  assert.match(await mark.getAttribute('title'), /No sound server or sound card/);
  // Still there a while later, across redraws of the bar.
  await page.evaluate(() => next());
  await page.waitForTimeout(1500);
  assert.equal(await mark.count(), 1);
  await page.evaluate(() => { window.__output = { available: true, kind: 'pulse' }; });
  await mark.waitFor({ state: 'detached', timeout: 12000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test('recordPlay once per start; queue jumps and restarts report nothing', async () => {
  const { page } = await openPage(browser, { media: five() });
  const count = async () => (await calls(page, 'recordPlay')).length;
  await page.evaluate(() => playMedia(2, []));
  await waitReports(page, 1);
  assert.equal(await count(), 1);
  await page.evaluate(() => next());
  await waitReports(page, 2);
  assert.equal(await count(), 2);
  await page.evaluate(() => jumpToQueue(0));
  await page.evaluate(() => { S.currentTime = 5; prev(); });
  await page.waitForTimeout(200);
  assert.equal(await count(), 2);
  const host = await page.evaluate(() => window.__lib.map((m) => m.playCount));
  assert.deepEqual(host, [0, 1, 1, 0, 0]);
  const shown = await page.evaluate(() => S.media.find((m) => m.id === 3).playCount);
  assert.equal(shown, 1);
  await page.close();
});

test('volume, mute, speed, and one debounced save per burst', async () => {
  const { page } = await openPage(browser, { media: five() });
  await page.evaluate(() => playMedia(1, []));
  // Starting playback may save settings of its own (debounced): let that
  // burst end before timing the next one.
  await page.waitForTimeout(800);
  const before = (await calls(page, 'saveSettings')).length;
  // The burst is timed inside the page, so that a slow test machine cannot
  // stretch the gaps between its steps past the save's delay.
  const burst = await page.evaluate(async () => {
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    const saves = () => window.__calls.filter((c) => c[0] === 'saveSettings').length;
    setVolume(0);
    const mutedByZero = S.settings.isMuted;
    await pause(300);
    toggleMute();
    const after = [S.settings.isMuted, S.settings.volume, document.getElementById('audio-el').volume];
    await pause(250);
    return { mutedByZero, after, saves: saves() };
  });
  assert.equal(burst.mutedByZero, true);
  assert.deepEqual(burst.after, [false, 0, 0]);
  assert.equal(burst.saves, before, 'nothing saved inside the burst');
  await page.waitForTimeout(400);
  const saves = await calls(page, 'saveSettings');
  assert.equal(saves.length, before + 1);
  assert.equal(saves.at(-1)[1].isMuted, false);
  for (const [r, want] of [[3, 2], [0.1, 0.5], [1.25, 1.25]]) {
    await page.evaluate((r) => setPlaybackRate(r), r);
    assert.equal(await page.evaluate(() => document.getElementById('audio-el').playbackRate), want);
  }
  assert.equal(await page.locator('.b-speed .btn-note').textContent(), '1.25x');
  assert.ok(await page.locator('.b-speed').evaluate((b) => b.classList.contains('active')));
  await page.close();
});

test('start-up runs once; host hand-over and native progress', async () => {
  const { page } = await openPage(browser, { media: five(), settings: { repeatMode: 'all' } });
  await page.evaluate(() => init());
  assert.equal((await calls(page, 'getPlaylists')).length, 1, 'start-up ran once');
  assert.equal((await calls(page, 'getSettings')).length, 0, 'the settings came with the start-up data');
  // A file the page's copy lacks: one library fetch, then it plays.
  await page.evaluate(() => window.__lib.push({ ...window.__lib[0], id: 9, filePath: '/media/track-9.wav' }));
  const fetches = (await calls(page, 'getLibrary')).length;
  await page.evaluate(() => window.openFileFromArgs(9, '/media/track-9.wav'));
  await page.waitForFunction(() => S.queue[S.currentIndex] === 9);
  assert.equal((await calls(page, 'getLibrary')).length, fetches + 1);
  await page.evaluate(() => window.openFileFromArgs(0, ''));
  // Files announced together (after the last start has settled): the first
  // plays, the others follow in order, and one the host took in just after
  // the page's first look is found on a second one.
  await page.waitForTimeout(1600);
  await page.evaluate(() => {
    for (const id of [3, 10, 1]) window.openFileFromArgs(id, `/media/track-${id}.wav`);
    setTimeout(() => window.__lib.push({ ...window.__lib[0], id: 10, filePath: '/media/track-10.wav' }), 300);
  });
  await page.waitForFunction(() => S.queue.join() === '3,10,1', null, { timeout: 10000 });
  assert.equal((await state(page)).index, 0);
  // Progress of the native player moves the bar's display (the page's own
  // element is stopped first so its events cannot interfere).
  await page.evaluate(() => clearQueue());
  await page.waitForTimeout(300);
  await page.evaluate(() => window.onNativeProgress(12.5, 245));
  assert.equal(await page.locator('#np-len').textContent(), '4:05');
  assert.equal(await page.locator('#np-pos').textContent(), '0:12');
  // Its end report wraps to the first entry with repeat all.
  await page.evaluate(async () => {
    await playMedia(5, [1, 2, 3, 4, 5]);
    window.onNativeProgress(0, 0);
  });
  assert.equal((await state(page)).index, 0);
  await page.close();
});

// The playing bars step from the page's own timer while playing, and stand
// still when paused or hidden: no animation the engine would service on
// every frame.
test('the playing bars move only while playing and shown', async () => {
  const { page, errors } = await openPlayingFirst();
  const heights = () => page.evaluate(() => [...document.querySelectorAll('.is-playing .eq-bars i')]
    .map((i) => i.style.transform).join(' '));
  const animated = await page.evaluate(() => [...document.querySelectorAll('.eq-bars i, .vinyl')]
    .filter((el) => getComputedStyle(el).animationName !== 'none').length);
  assert.equal(animated, 0, 'no CSS animation on the playing marks');
  const seen = new Set();
  for (let i = 0; i < 14; i++) {
    seen.add(await heights());
    await page.waitForTimeout(260);
  }
  assert.ok(seen.size >= 3, `the bars step while playing: ${[...seen].join(' | ')}`);
  assert.ok([...seen].every((h) => /scaleY/.test(h)), 'the current card has its bars');

  await page.evaluate(() => togglePlay());
  await page.waitForFunction(() => !S.isPlaying);
  const paused = await page.evaluate(async () => {
    const marks = () => [...document.querySelectorAll('.eq-bars i')].map((i) => i.style.transform).join(' ');
    const a = marks();
    await new Promise((r) => setTimeout(r, 700));
    return [a, marks()];
  });
  assert.equal(paused[1], paused[0], 'paused: the bars stand still');
  assert.deepEqual(errors, []);
  await page.close();
});

// A playing file reports its position four times a second; the bar draws
// only when the shown second changes (one frame a second), anything else at once.
test('position reports move the seek bar once a second, other draws at once', async () => {
  const { page, errors } = await openPlayingFirst();
  await page.evaluate(() => clearQueue());
  await page.waitForTimeout(300);
  const shown = () => page.evaluate(() => [parseFloat(document.getElementById('seek-fill').style.width),
    document.getElementById('np-pos').textContent]);
  const steps = [
    // [what happens, the fill's percentage and the time shown after it]
    ['window.onNativeProgress(10.1, 20)', 50.5, '0:10'], // a new length: drawn
    ['window.onNativeProgress(10.6, 20)', 50.5, '0:10'], // the same second: left as it was
    ['window.onNativeProgress(10.9, 20)', 50.5, '0:10'],
    ['window.onNativeProgress(11.05, 20)', 55.25, '0:11'], // the next second: drawn
    ['S.currentTime = 15.5; ostrelRenders.progress()', 77.5, '0:15'], // not a report: drawn at once
  ];
  for (const [action, fill, time] of steps) {
    await page.evaluate(action);
    const [gotFill, gotTime] = await shown();
    assert.ok(Math.abs(gotFill - fill) < 1, `${action}: fill ${gotFill} vs ${fill}`);
    assert.equal(gotTime, time, action);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the bar is rebuilt only when what it shows changes, and its buttons follow the entry', async () => {
  const { page, errors } = await openPlayingFirst();
  const seen = await page.evaluate(() => {
    const title = () => document.querySelector('#now-playing-bar .np-title');
    const first = title();
    ostrelRenders.bar();
    ostrelRenders.bar();
    const kept = title() === first;
    togglePlay(); // the play button changes: drawn anew
    const redrawn = title() !== first;
    togglePlay();
    next();
    return { kept, redrawn, shown: title().textContent, current: S.media[S.currentIndex].title };
  });
  assert.equal(seen.kept, true, 'the same bar drawn again is left as it is');
  assert.equal(seen.redrawn, true, 'a change is drawn');
  assert.equal(seen.shown, seen.current);
  // The heart acts on the entry the bar shows now.
  await page.click('#now-playing-bar .np-fav');
  assert.deepEqual(await page.evaluate(() => S.media.map((m) => m.favorite)), [false, true, false, false, false]);
  assert.deepEqual(errors, []);
  await page.close();
});
