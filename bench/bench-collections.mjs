// Grouped views benchmark: the built page against ostrel-bridge with a
// library of 100,000 entries spread over 5,000 artists, 10,000 albums and
// 300 genres. Prints click-to-painted times of the Artists, Albums, Genres
// and Statistics views (the first, cold open and the median of all opens)
// and the frame rate while scrolling the Albums grid; exits 1 when a bar is
// missed.
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBenchSession, median, ms } from './page-session.mjs';

const ENTRIES = Number(process.env.BENCH_ENTRIES) || 100000;
const OPENS = 7;
const VIEWS = ['artists', 'albums', 'genres', 'stats'];

function makeHome() {
  const home = mkdtempSync(path.join(tmpdir(), 'ostrel-bench-groups-'));
  const data = path.join(home, 'OstrelMediaPlayer');
  mkdirSync(data, { recursive: true });
  const media = [];
  for (let i = 1; i <= ENTRIES; i++) {
    const sec = String(i % 60).padStart(2, '0');
    media.push({
      id: i, filePath: `${home}/music/missing/${i}.mp3`, title: `Song ${i}`, artist: `Artist ${i % 5000}`,
      album: i % 97 === 0 ? 'Unknown Album' : `Album ${i % 10000}`, genre: `Genre ${i % 300}`, year: '2024',
      duration: 120 + (i % 200), durationStr: '', bitrate: '', codec: i % 10 === 0 ? 'h264' : 'mp3', width: 0, height: 0, sampleRate: '',
      channels: 0, fileSize: 1000, mediaType: i % 10 === 0 ? 'video' : 'audio', thumbnail: '', color: '#3366cc',
      dateAdded: `2026-01-${String(1 + (i % 28)).padStart(2, '0')}T10:00:${sec}Z`,
      dateModified: '2026-01-01T00:00:00Z', playCount: i % 17, lastPlayed: '', favorite: i % 50 === 0,
    });
  }
  writeFileSync(path.join(data, 'library.json'),
    JSON.stringify({ media, playlists: null, nextId: ENTRIES + 1, nextPid: 1 }, null, 2));
  return home;
}

// From the click on the sidebar item to the frame that shows the view: the
// second animation frame after the click starts once the frame holding the
// view's content has been produced.
const CONTENT = { artists: '.group-card', albums: '.group-card', genres: '.group-card', stats: '.stat-tile' };
async function openTimes(page, view) {
  return page.evaluate(async ([view, opens, content]) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const painted = async () => { await frame(); await frame(); };
    const times = [];
    const script = [];
    const idle = [];
    for (let i = 0; i < opens; i++) {
      setView('library');
      await painted();
      await painted();
      // The same wait with nothing to do: what any frame costs right now.
      let t0 = performance.now();
      await painted();
      idle.push(performance.now() - t0);
      t0 = performance.now();
      document.querySelector(`.nav-item[data-view="${view}"]`).click();
      script.push(performance.now() - t0);
      if (!document.querySelector(`#content-body ${content}`)) throw new Error(`${view}: no ${content} after the click`);
      await painted();
      times.push(performance.now() - t0);
    }
    return { times, script, idle };
  }, [view, OPENS, CONTENT[view]]);
}

// Scrolls the Albums grid 90 px per frame for three seconds.
async function scrollFps(page) {
  return page.evaluate(async () => {
    setView('albums');
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
    const body = document.getElementById('content-body');
    const stamps = [];
    const end = performance.now() + 3000;
    await new Promise((resolve) => {
      const step = (t) => {
        stamps.push(t);
        body.scrollTop += 90;
        if (t < end) requestAnimationFrame(step);
        else resolve();
      };
      requestAnimationFrame(step);
    });
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
    // What the view shows where it was scrolled to: cards, not a gap.
    const box = body.getBoundingClientRect();
    const shown = [...document.querySelectorAll('.group-card')].filter((c) => {
      const r = c.getBoundingClientRect();
      return r.bottom > box.top && r.top < box.bottom;
    }).map((c) => c.querySelector('.group-title').textContent);
    return {
      shown,
      fps: (gaps.length * 1000) / (stamps[stamps.length - 1] - stamps[0]),
      worst: Math.max(...gaps),
      cards: document.querySelectorAll('.group-card').length,
      groups: Number(document.querySelector('.view-sub').textContent.split(' ')[0]),
    };
  });
}

const home = makeHome();
let failed = false;
const check = (ok, text) => {
  console.log(`${ok ? 'ok  ' : 'MISS'} ${text}`);
  if (!ok) failed = true;
};
let s;
try {
  s = await openBenchSession({ home });
  await s.page.waitForSelector('#media-holder .media-card', { timeout: 600000 });
  console.log(`library: ${ENTRIES} entries`);
  // How busy the machine is, to read the figures below by.
  const cpu = await s.page.evaluate(() => {
    const t0 = performance.now();
    const xs = [];
    for (let i = 0; i < 1e6; i++) xs.push(i);
    return performance.now() - t0;
  });
  console.log(`machine check: 1M array pushes in the page took ${ms(cpu)}`);
  for (const view of VIEWS) {
    const { times, script, idle } = await openTimes(s.page, view);
    const med = median(times);
    console.log(`${view}: click to painted, first ${ms(times[0])}, median ${ms(med)} (opens ${times.map(ms).join(', ')}); `
      + `in the click handler: median ${ms(median(script))}; an idle frame: median ${ms(median(idle))}`);
    check(med <= 150, `${view} median ${ms(med)} (bar 150 ms)`);
  }
  const sc = await scrollFps(s.page);
  console.log(`albums grid scroll: ${sc.fps.toFixed(1)} fps, worst frame ${ms(sc.worst)}, ${sc.cards} of ${sc.groups} cards drawn`);
  check(sc.shown.length > 0, `albums grid shows cards where it was scrolled to (${sc.shown[0]} … ${sc.shown.at(-1)})`);
  check(sc.fps >= 50, `albums scroll ${sc.fps.toFixed(1)} fps (bar 50)`);
} finally {
  await s?.close();
  rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
