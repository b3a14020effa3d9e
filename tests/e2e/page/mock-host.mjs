// A stand-in host for page tests that exercise the page's own rules: bound
// functions answer from an in-page fake library and record every call, and
// media URLs serve a generated silent WAV of the entry's length.
import { chromium } from 'playwright-core';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const PAGE_URL = `file://${path.join(root, 'ui/index.html')}`;
const MEDIA_PORT = 47999;

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required',
      '--disable-background-networking', '--disable-component-update'],
  });
}

// Silent 8 kHz mono 8-bit PCM.
export function silentWav(seconds) {
  const rate = 8000;
  const n = Math.round(rate * seconds);
  const buf = Buffer.alloc(44 + n, 0x80);
  buf.write('RIFF', 0); buf.writeUInt32LE(36 + n, 4); buf.write('WAVE', 8);
  buf.write('fmt ', 12); buf.writeUInt32LE(16, 16); buf.writeUInt16LE(1, 20); buf.writeUInt16LE(1, 22);
  buf.writeUInt32LE(rate, 24); buf.writeUInt32LE(rate, 28); buf.writeUInt16LE(1, 32); buf.writeUInt16LE(8, 34);
  buf.write('data', 36); buf.writeUInt32LE(n, 40);
  return buf;
}

export function makeEntry(id, over = {}) {
  return {
    id, filePath: `/media/track-${id}.wav`, title: `Track ${id}`, artist: `Artist ${id % 7}`,
    album: `Album ${id % 5}`, genre: id % 2 ? 'Rock' : 'Jazz', year: '', duration: 4,
    mediaType: 'audio', thumbnail: '', color: '#3366cc',
    dateAdded: `2026-01-01T00:00:${String(id % 60).padStart(2, '0')}Z`, playCount: 0, lastPlayed: '',
    favorite: false, ...over,
  };
}

// Opens the page with `media` as the library. Every bound call lands in
// window.__calls as [name, ...args].
// `bound` names more host functions that only record their calls.
// `byUrl` serves the library as the real host does: a first screen from
// getLibraryHead, then the whole of it as rows from the library URL.
// `setup` runs in the page before any of its own scripts.
export async function openPage(browser, { media = [], settings = {}, viewport = { width: 1380, height: 920 }, bound = [], byUrl = false, setup = null } = {}) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => { errors.push(`dialog: ${d.message()}`); d.dismiss(); });
  await page.route(`http://127.0.0.1:${MEDIA_PORT}/**`, (route) => {
    const url = new URL(route.request().url());
    if (url.pathname === '/library') {
      const fields = Object.keys(media[0] || { id: 0 });
      route.fulfill({ contentType: 'application/json', body: JSON.stringify({ fields, rows: media.map((m) => fields.map((f) => m[f])) }) });
      return;
    }
    const seconds = Number(url.searchParams.get('len')) || 4;
    if (url.searchParams.get('path')?.endsWith('.wav')) {
      route.fulfill({ contentType: 'audio/wav', body: silentWav(seconds) });
    } else {
      route.fulfill({ contentType: 'image/svg+xml', body: '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#c33"/></svg>' });
    }
  });
  await page.addInitScript(({ media, settings, port, bound, byUrl }) => {
    window.__calls = [];
    const lib = media;
    window.__lib = lib;
    const record = (name, fn) => {
      window[name] = async (...args) => {
        window.__calls.push([name, ...args]);
        return fn(...args);
      };
    };
    const startSettings = {
      theme: 'ostrel', language: 'en', volume: 0.8, isMuted: false, shuffleOn: false,
      repeatMode: 'none', layout: 'grid', sortField: 'dateAdded', sortDir: 'desc', ...settings,
    };
    window.__ostrelStart = {
      settings: startSettings,
      mediaUrl: { before: `http://127.0.0.1:${port}/file?path=`, after: '&t=tok' },
      ...(byUrl ? { libraryUrl: `http://127.0.0.1:${port}/library?t=tok` } : {}),
    };
    if (byUrl) record('getLibraryHead', (field, dir, count) => ({ entries: lib.slice(0, count), total: lib.length }));
    record('getSettings', () => ({ ...startSettings }));
    record('getMediaPort', () => port);
    record('getMediaToken', () => 'tok');
    record('getLibrary', () => JSON.parse(JSON.stringify(lib)));
    record('getPlaylists', () => []);
    record('saveSettings', () => ({ ok: true }));
    record('uiReady', () => null);
    record('getFileUrl', (p) => {
      const m = lib.find((x) => x.filePath === p);
      return `http://127.0.0.1:${port}/file?path=${encodeURIComponent(p)}&len=${m ? m.duration || 4 : 4}&t=tok`;
    });
    record('recordPlay', (id) => {
      const m = lib.find((x) => x.id === id);
      if (m) { m.playCount++; m.lastPlayed = '2026-05-01T00:00:00Z'; }
      return { ok: true, id, lastPlayed: m ? m.lastPlayed : '', playCount: m ? m.playCount : 0 };
    });
    record('probeAndEnrichMedia', () => ({ ok: true, enriched: false }));
    record('findLyrics', () => ({ found: false }));
    record('toggleFavorite', () => ({ ok: true, favorite: true }));
    for (const name of bound) record(name, () => null);
  }, { media, settings, port: MEDIA_PORT, bound, byUrl });
  if (setup) await page.addInitScript(setup);
  await page.goto(PAGE_URL);
  await page.waitForSelector('#app:not(.hidden)');
  await page.waitForFunction(() => window.__calls.some((c) => c[0] === 'uiReady'));
  return { page, errors };
}

export function calls(page, name) {
  return page.evaluate((n) => window.__calls.filter((c) => c[0] === n), name);
}
