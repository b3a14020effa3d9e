// The audio/video extras of the page against the real host (ostrel-bridge)
// with media generated for the run: a file that cannot be decoded, the
// lyrics panel and the .lrc written beside the file, the equaliser on the
// live graph, subtitles beside a video and loaded from a file, and video
// fullscreen with the keys that leave it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { openSession } from '../harness.mjs';

let session;
let media;
let spare;
const LRC = '[ar:The Testers]\n[00:00.00]Zero\n[00:01.00]One\n[00:02.00]Two\n';

const ff = (...args) => execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-nostdin', '-y', ...args]);

before(async () => {
  media = mkdtempSync(path.join(tmpdir(), 'ostrel-av-media-'));
  spare = mkdtempSync(path.join(tmpdir(), 'ostrel-av-spare-'));
  ff('-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=44100:duration=4', path.join(media, 'tone.wav'));
  writeFileSync(path.join(media, 'tone.lrc'), LRC);
  ff('-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=25:duration=20', '-f', 'lavfi', '-i', 'sine=frequency=330:duration=20',
    '-c:v', 'libvpx', '-b:v', '200k', '-deadline', 'realtime', '-cpu-used', '8', '-c:a', 'libvorbis', '-shortest', path.join(media, 'clip.webm'));
  writeFileSync(path.join(media, 'clip.srt'), '1\r\n00:00:00,500 --> 00:00:05,000\r\nBeside the video\r\n');
  writeFileSync(path.join(spare, 'second.srt'), '\uFEFF1\n00:00:00,000 --> 00:00:06,000\nLoaded from a file\n');
  writeFileSync(path.join(media, 'broken.mp3'), randomBytes(64 * 1024));
  session = await openSession();
  const { page, bridge } = session;
  await page.waitForSelector('#app:not(.hidden)');
  bridge.queueDialog(media);
  await page.click('#add-folder-btn');
  await page.waitForFunction(() => S.media.length === 3, null, { timeout: 30000 });
});

after(async () => {
  await session?.close();
  rmSync(media, { recursive: true, force: true });
  rmSync(spare, { recursive: true, force: true });
});

const idOf = (page, name) => page.evaluate((n) => S.media.find((m) => m.filePath.endsWith(`/${n}`)).id, name);
const toastSeen = (page, pattern) => page.waitForFunction((src) => [...document.querySelectorAll('.toast')]
  .some((t) => new RegExp(src).test(t.textContent)), pattern.source, { timeout: 20000 });

test('a file that cannot be decoded: toast, no play counted, the queue moves on', async () => {
  const { page } = session;
  const broken = await idOf(page, 'broken.mp3');
  const tone = await idOf(page, 'tone.wav');
  await page.evaluate(([b, t]) => playMedia(b, [b, t]), [broken, tone]);
  await toastSeen(page, /^Cannot play "broken\.mp3"/);
  assert.equal(await page.evaluate(() => S.isPlaying), false);
  assert.equal(await page.textContent('#np-len'), '0:00');
  await page.waitForFunction((t) => S.queue[S.currentIndex] === t && document.getElementById('audio-el').currentTime > 0.2,
    tone, { timeout: 20000 });
  const lib = await page.evaluate(() => getLibrary());
  assert.equal(lib.find((m) => m.id === broken).playCount, 0);
  await page.waitForFunction((t) => S.media.find((m) => m.id === t).playCount === 1, tone, { timeout: 10000 });
  await page.evaluate(() => togglePlay());
});

test('the lyrics panel follows the .lrc; a saved edit is written beside the file, never over a changed one', async () => {
  const { page } = session;
  const tone = await idOf(page, 'tone.wav');
  await page.evaluate((t) => playMedia(t, [t]), tone);
  await page.click('.b-lyrics');
  await page.waitForSelector('.lyrics-panel .lyr-line');
  assert.equal(await page.textContent('.lyr-kicker'), 'Lyrics · Synced');
  for (const [at, want] of [[0.3, 'Zero'], [1.3, 'One'], [2.4, 'Two']]) {
    await page.evaluate((s) => { seek(s); document.getElementById('audio-el').pause(); S.currentTime = s; updateProgress(); }, at);
    await page.waitForFunction((w) => document.querySelector('.lyr-line.active')?.textContent === w, want);
  }
  const file = path.join(media, 'tone.lrc');
  const edit = async (text) => {
    await page.click('.lyr-edit');
    await page.fill('.lyr-edit-area', text);
    await page.click('.lyr-save');
  };
  await edit('[00:00.00]Mine\n[00:01.00]Also mine\n');
  await toastSeen(page, /^Lyrics saved to tone\.lrc$/);
  assert.equal(readFileSync(file, 'utf8'), '[00:00.00]Mine\n[00:01.00]Also mine\n');
  // Someone else edits the file; the page's next save must not undo that.
  writeFileSync(file, '[00:00.00]Edited elsewhere\n');
  await edit('[00:00.00]Mine again\n');
  await toastSeen(page, /^tone\.lrc changed on disk since it was read/);
  assert.equal(readFileSync(file, 'utf8'), '[00:00.00]Edited elsewhere\n');
  assert.equal(await page.textContent('.lyr-line.active'), 'Mine again');
  await page.click('.lyr-close');
  assert.equal(await page.locator('.lyrics-panel').count(), 0);
});

test('the equaliser moves the live graph: presets set all ten gains, a slider at 0.52 gives 0 dB', async () => {
  const { page } = session;
  await page.click('.b-eq');
  await page.waitForSelector('.eq-panel');
  assert.equal(await page.evaluate(() => ostrelAudio.graph.ready && ostrelAudio.graph.filters.length), 10);
  const gains = () => page.evaluate(() => ostrelAudio.graph.filters.map((f) => f.gain.value));
  const near = (got, want, label) => got.forEach((g, i) => assert.ok(Math.abs(g - want[i]) < 0.3, `${label} band ${i}: ${g} vs ${want[i]}`));
  // Gains glide on the audio thread, which a busy machine runs late: wait
  // (a while at most) for them to arrive, then check each band.
  const settled = async (want, label) => {
    await page.waitForFunction((w) => ostrelAudio.graph.filters.every((f, i) => Math.abs(f.gain.value - w[i]) < 0.3), want,
      { timeout: 5000 }).catch(() => {});
    near(await gains(), want, label);
  };
  for (const [key, want] of [['bass', [8, 6, 5, 3, 1, 0, 0, 0, 0, 0]], ['electronic', [6, 5, 1, 0, -2, 2, 1, 1, 4, 5]]]) {
    await page.click(`.eq-preset[data-preset="${key}"]`);
    await settled(want, key);
    assert.deepEqual(await page.evaluate(() => S.settings.eqBands), want);
    assert.equal(await page.getAttribute('.eq-preset.btn-primary', 'data-preset'), key);
  }
  const track = await page.locator('.eq-band[data-band="0"] .eq-track').boundingBox();
  for (const [fraction, want] of [[0.52, 0], [1, 12], [0, -12]]) {
    const y = Math.min(track.y + track.height - 0.01, track.y + (1 - fraction) * track.height);
    await page.mouse.click(track.x + track.width / 2, y);
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => S.settings.eqBands[0]), want, `fraction ${fraction}`);
    assert.equal(await page.textContent('.eq-band[data-band="0"] .eq-value'), want > 0 ? `+${want}` : String(want));
  }
  // The first band dragged to the bottom; the others keep the last preset.
  await settled([-12, 5, 1, 0, -2, 2, 1, 1, 4, 5], 'slider');
  assert.equal(await page.evaluate(() => S.settings.eqPreset), 'custom');
  assert.equal(await page.locator('.eq-preset.btn-primary').count(), 0);
  await page.click('.eq-reset');
  await settled(Array(10).fill(0), 'reset');
  await page.click('.modal-eq .modal-close');
  assert.equal(await page.evaluate(() => S.eqOpen), false);
  // The E key opens the panel; inside it, as in every dialog, only Escape
  // acts, so E again leaves it open and Escape closes it.
  for (const [key, open] of [['e', true], ['e', true], ['Escape', false]]) {
    await page.keyboard.press(key);
    assert.equal(await page.locator('.modal-eq').count(), open ? 1 : 0, `${key} leaves the panel ${open ? 'open' : 'closed'}`);
    assert.equal(await page.evaluate(() => S.eqOpen), open);
  }
});

test('a video shows the subtitles beside it, loads a second file, and CC cycles through both', async () => {
  const { page } = session;
  const clip = await idOf(page, 'clip.webm');
  await page.evaluate((c) => playMedia(c, [c]), clip);
  await page.waitForSelector('#video-overlay.open');
  await page.waitForFunction(() => {
    const t = document.getElementById('video-el').textTracks;
    return t.length === 1 && t[0].mode === 'showing' && t[0].activeCues && t[0].activeCues.length === 1;
  }, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => document.getElementById('video-el').textTracks[0].activeCues[0].text), 'Beside the video');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#v-import-sub')]);
  await chooser.setFiles(path.join(spare, 'second.srt'));
  await toastSeen(page, /^Subtitle loaded: second\.srt$/);
  await page.waitForFunction(() => [...document.getElementById('video-el').textTracks].map((t) => t.mode).join() === 'disabled,showing');
  const modes = () => page.evaluate(() => [...document.getElementById('video-el').textTracks].map((t) => t.mode).join());
  // Off hides the tracks (a disabled track loses its cues, and CC could not
  // bring them back); on shows one.
  const steps = [['hidden,hidden', /^Subtitles off$/], ['showing,hidden', /^Subtitle: clip\.webm$/],
    ['hidden,showing', /^Subtitle: second\.srt$/], ['hidden,hidden', /^Subtitles off$/]];
  for (const [want, toast] of steps) {
    await page.click('#v-subtitle');
    assert.equal(await modes(), want);
    await toastSeen(page, toast);
  }
});

test('video fullscreen through the window, auto-hiding controls, and keys that always lead out', async () => {
  const { page, bridge } = session;
  await page.evaluate(() => { const v = document.getElementById('video-el'); v.currentTime = 0; return v.play(); });
  await page.click('#wf-max');
  await bridge.waitFor((l) => l.window === 'video_fs' && l.on === true, 10000);
  assert.equal(await page.isVisible('#winframe'), false);
  await page.mouse.move(300, 300);
  await page.waitForSelector('#video-overlay.idle', { timeout: 8000 });
  await page.mouse.move(320, 320);
  assert.equal(await page.evaluate(() => document.getElementById('video-overlay').classList.contains('idle')), false);
  // Space pauses; paused controls stay.
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('video-el').paused && !S.isPlaying);
  await page.waitForTimeout(3500);
  assert.equal(await page.evaluate(() => document.getElementById('video-overlay').classList.contains('idle')), false);
  await page.keyboard.press('Escape');
  await bridge.waitFor((l) => l.window === 'video_fs' && l.on === false, 10000);
  assert.equal(await page.isVisible('#winframe'), true);
  assert.equal(await page.isVisible('#video-overlay'), true);
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#video-overlay'), false);
  assert.equal(await page.isVisible('#now-playing-bar'), true);
  await page.click('.np-play');
  await page.waitForSelector('#video-overlay.open');
  await page.click('#video-close-btn');
  assert.equal(await page.isVisible('#video-overlay'), false);
  assert.deepEqual(session.errors, []);
});
