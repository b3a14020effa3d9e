// Page benchmark: the built page in headless Chromium against ostrel-bridge
// with a library of 100,000 entries. Prints figures and ratios against a
// bare page measured in the same run; exits 1 when a bar is missed.
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PAGE_PATH } from '../tests/e2e/harness.mjs';
import { openBenchSession as openSession, median, ms } from './page-session.mjs';
import { silentWav } from '../tests/e2e/page/mock-host.mjs';

const ENTRIES = Number(process.env.BENCH_ENTRIES) || 100000;
const PLAYED = 200;
const RUNS = 3;
const WORDS = ['moon', 'river', 'night', 'blue', 'fire', 'glass', 'ocean', 'stone', 'light', 'dream',
  'echo', 'storm', 'golden', 'silent', 'city', 'rain', 'wild', 'heart', 'shadow', 'north'];

function makeHome() {
  const home = mkdtempSync(path.join(tmpdir(), 'ostrel-bench-page-'));
  const data = path.join(home, 'OstrelMediaPlayer');
  const music = path.join(home, 'music');
  mkdirSync(data, { recursive: true });
  mkdirSync(music);
  const wav = silentWav(10);
  const media = [];
  for (let i = 1; i <= ENTRIES; i++) {
    const real = i <= PLAYED;
    const filePath = real ? path.join(music, `t${i}.wav`) : `${music}/missing/${i}.mp3`;
    if (real) writeFileSync(filePath, wav);
    const w = (k) => WORDS[(i * k) % WORDS.length];
    const sec = String(i % 60).padStart(2, '0');
    const min = String(Math.floor(i / 60) % 60).padStart(2, '0');
    media.push({
      id: i, filePath, title: `${w(7)} ${w(13)} ${i}`, artist: `Artist ${i % 997}`,
      album: `${w(3)} ${w(11)}`, genre: w(5), year: '2024', duration: real ? 10 : 120 + (i % 200),
      durationStr: '', bitrate: '', codec: '', width: 0, height: 0, sampleRate: '', channels: 0,
      fileSize: 1000, mediaType: i % 10 === 0 ? 'video' : 'audio', thumbnail: '', color: '#3366cc',
      dateAdded: `2026-01-${String(1 + (i % 28)).padStart(2, '0')}T10:${min}:${sec}Z`,
      dateModified: '2026-01-01T00:00:00Z', playCount: i % 17, lastPlayed: '', favorite: i % 50 === 0,
    });
  }
  writeFileSync(path.join(data, 'library.json'),
    JSON.stringify({ media, playlists: null, nextId: ENTRIES + 1, nextPid: 1 }, null, 2));
  return home;
}

// Both pages stop the clock as the page's own marks do: at the start of
// the frame after the one that painted the list.
const BARE_PAGE = `<!doctype html><html><body><div id="list"></div><script>
window.__bare = (async () => {
  const t0 = performance.now();
  const lib = await getLibrary();
  const list = document.getElementById('list');
  let html = '';
  for (let i = 0; i < 60 && i < lib.length; i++) html += '<div>' + lib[i].title + '</div>';
  list.innerHTML = html;
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  return performance.now() - t0;
})();
</script></body></html>`;

// Notes when init() starts (its first host call: getSettings, as Chromium
// gets no start data with the page) and takes the marks the page sends a
// host that listens for them (core/startup-mark.js): 'first-cards' once the
// first screen's cards or rows are painted. Only stage marks are kept; the
// timed ones ('search-key 12.3', answer times) would grow the heap measured
// below. The bound names exist already: their script was added first.
const WATCH_START = () => {
  window.__t = {};
  const orig = window.getSettings;
  window.getSettings = (...a) => {
    if (!window.__t.start) window.__t.start = performance.now();
    return orig(...a);
  };
  const postMessage = (name) => {
    if (typeof name === 'string' && !name.includes(' ') && !window.__t[name]) window.__t[name] = performance.now();
  };
  window.webkit = { messageHandlers: { ostrelMark: { postMessage } } };
};

const pct = (xs, p) => xs.slice().sort((a, b) => a - b)[Math.min(xs.length - 1, Math.ceil(xs.length * p) - 1)];

async function startUp(home) {
  const s = await openSession({ home, beforeLoad: (page) => page.addInitScript(WATCH_START) });
  await s.page.waitForFunction(() => window.__t['first-cards'], null, { timeout: 600000 });
  const t = await s.page.evaluate(() => window.__t['first-cards'] - window.__t.start);
  if (!Number.isFinite(t)) throw new Error(`no start-up figure: marks ${JSON.stringify(await s.page.evaluate(() => window.__t))}`);
  return { s, t };
}

async function bare(home) {
  const file = path.join(home, 'bare.html');
  writeFileSync(file, BARE_PAGE);
  const s = await openSession({ home, pagePath: file });
  const t = await s.page.evaluate(() => window.__bare);
  await s.close();
  return t;
}

async function searchKeystrokes(page) {
  const queries = [];
  for (const word of ['moon', 'river', 'glass']) {
    for (let i = 1; i <= word.length; i++) queries.push(word.slice(0, i));
    for (let i = word.length - 1; i >= 0; i--) queries.push(word.slice(0, i));
  }
  return page.evaluate(async (queries) => {
    const input = document.getElementById('search-input');
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const times = [];
    for (const q of queries) {
      await frame();
      const t0 = performance.now();
      input.value = q;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      // The view and its first batch are built in the input handler; reading
      // a size makes the engine lay them out too.
      void document.getElementById('content-body').scrollHeight;
      times.push(performance.now() - t0);
    }
    input.value = '';
    input.dispatchEvent(new Event('input', { bubbles: true }));
    return times;
  }, queries);
}

async function heapMB(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'JSHeapUsedSize').value / 1048576;
}

async function playMany(s) {
  const { page, context } = s;
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const waitStarted = async (i) => {
    try {
      await page.waitForFunction((i) => {
        const a = document.getElementById('audio-el');
        return S.currentIndex >= i && !a.paused && a.currentTime > 0;
      }, i, { timeout: 30000 });
    } catch (err) {
      console.log(await page.evaluate(() => {
        const a = document.getElementById('audio-el');
        return JSON.stringify({ i: S.currentIndex, src: a.src, paused: a.paused, t: a.currentTime, err: a.error && a.error.message, rs: a.readyState, ns: a.networkState });
      }));
      throw err;
    }
  };
  await page.evaluate((n) => playMedia(1, Array.from({ length: n }, (_, i) => i + 1)), PLAYED);
  await waitStarted(0);
  const first = await heapMB(cdp);
  for (let i = 1; i < PLAYED; i++) {
    await page.evaluate(() => next());
    await waitStarted(i);
  }
  const last = await heapMB(cdp);
  return { first, last };
}

const home = makeHome();
let failed = false;
const check = (ok, text) => {
  console.log(`${ok ? 'ok  ' : 'MISS'} ${text}`);
  if (!ok) failed = true;
};
try {
  const pageTimes = [];
  const bareTimes = [];
  let session = null;
  for (let r = 0; r < RUNS; r++) {
    bareTimes.push(await bare(home));
    const { s, t } = await startUp(home);
    pageTimes.push(t);
    if (r < RUNS - 1) await s.close();
    else session = s;
  }
  const pageMed = median(pageTimes);
  const bareMed = median(bareTimes);
  console.log(`library: ${ENTRIES} entries`);
  console.log(`init to first cards: median ${ms(pageMed)} (runs ${pageTimes.map(ms).join(', ')})`);
  console.log(`bare page, getLibrary + 60 divs painted: median ${ms(bareMed)} (runs ${bareTimes.map(ms).join(', ')})`);
  check(pageMed <= 2 * bareMed, `start-up ratio ${(pageMed / bareMed).toFixed(2)} (bar 2.00)`);

  const keys = await searchKeystrokes(session.page);
  const kMed = median(keys);
  const kP95 = pct(keys, 0.95);
  console.log(`search keystroke re-render over ${keys.length} keystrokes: median ${ms(kMed)}, p95 ${ms(kP95)}, max ${ms(Math.max(...keys))}`);
  check(kMed <= 100, `keystroke median ${ms(kMed)} (bar 100 ms)`);
  check(kP95 <= 200, `keystroke p95 ${ms(kP95)} (bar 200 ms)`);

  const heap = await playMany(session);
  const growth = heap.last / heap.first;
  console.log(`JS heap after track 1: ${heap.first.toFixed(2)} MB, after track ${PLAYED}: ${heap.last.toFixed(2)} MB`);
  check(growth <= 1.2, `heap ratio ${growth.toFixed(3)} (bar 1.200)`);
  await session.close();
} finally {
  rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
