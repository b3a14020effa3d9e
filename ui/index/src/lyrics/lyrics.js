// The lyrics panel at the right of the main row: synchronised lines that
// follow playback, plain text, editing and saving. A saved edit is also
// written beside the media file as .lrc (see lyrics-file.js).
import { S, currentMedia } from '../core/state.js';
import { svgIcon } from '../core/icons.js';
import { escapeHtml as esc } from '../core/format.js';
import { renders } from '../core/renders.js';
import { goJson } from '../core/bridge.js';
import { on } from '../core/events.js';
import { parseLrc, activeLineIndex } from './lrc.js';
import { writeLyricsFile, noteLyricsRead } from './lyrics-file.js';

const PANEL_CLASS = 'lyrics-panel';
const panelEl = () => document.querySelector(`#main-content > .${PANEL_CLASS}`);

function textOf(m) {
  const t = S.lyrics[m.id];
  return typeof t === 'string' ? t : '';
}

function headerMarkup(m, synced) {
  const action = S.lyricsEditing
    ? `<button class="icon-btn lyr-save" title="Save lyrics" aria-label="Save lyrics">${svgIcon('pencil', 16)}</button>`
    : `<button class="icon-btn lyr-edit" title="Edit lyrics" aria-label="Edit lyrics">${svgIcon('pencil', 16)}</button>`;
  return `<div class="lyr-head"><div class="lyr-titles"><div class="lyr-kicker">Lyrics${synced ? ' · Synced' : ''}</div>`
    + `<div class="lyr-title">${esc(m.title)}</div></div>${action}`
    + `<button class="icon-btn lyr-close" title="Close" aria-label="Close">${svgIcon('close', 16)}</button></div>`;
}

function bodyMarkup(text, lines, active) {
  if (S.lyricsEditing) {
    return `<textarea class="lyr-edit-area" placeholder="Paste or type lyrics here... (supports LRC [mm:ss.xx] for sync)">${esc(S.lyricsDraft)}</textarea>`;
  }
  if (lines) {
    return '<div class="lyr-lines">' + lines.map((l, i) => `<div class="lyr-line${i === active ? ' active' : ''}" data-i="${i}">${l.text ? esc(l.text) : '♪'}</div>`).join('') + '</div>';
  }
  if (text) return `<div class="lyr-plain">${esc(text)}</div>`;
  return `<div class="lyr-empty">${svgIcon('pencil', 28)}<div class="lyr-empty-title">No lyrics yet</div>`
    + '<div class="lyr-empty-text">Click the edit icon to add lyrics (supports LRC for sync)</div></div>';
}

function wire(panel) {
  panel.querySelector('.lyr-close')?.addEventListener('click', toggleLyrics);
  panel.querySelector('.lyr-edit')?.addEventListener('click', startEditLyrics);
  panel.querySelector('.lyr-save')?.addEventListener('click', saveLyrics);
  const area = panel.querySelector('.lyr-edit-area');
  if (area) {
    area.addEventListener('input', () => { S.lyricsDraft = area.value; });
    // Keys typed into the lyrics are not shortcuts.
    area.addEventListener('keydown', (ev) => ev.stopPropagation());
    area.focus();
  }
}

// The entry the panel was last drawn for.
let drawnFor = null;

export function renderLyricsPanel() {
  const m = currentMedia();
  if (!S.lyricsOpen || !m) {
    panelEl()?.remove();
    drawnFor = null;
    return;
  }
  drawnFor = m.id;
  const text = textOf(m);
  const lines = parseLrc(text);
  const active = activeLineIndex(lines, S.currentTime);
  S._lastLrcIdx = active;
  let panel = panelEl();
  if (!panel) {
    panel = document.createElement('aside');
    panel.className = `${PANEL_CLASS} panel`;
    document.getElementById('main-content')?.appendChild(panel);
  }
  panel.innerHTML = headerMarkup(m, !!lines) + `<div class="lyr-body">${bodyMarkup(text, lines, active)}</div>`;
  wire(panel);
  if (lines && active >= 0 && !S.lyricsEditing) {
    panel.querySelector(`.lyr-line[data-i="${active}"]`)?.scrollIntoView({ block: 'center', behavior: 'smooth' });
  }
}

// Called with every progress update: redraws only when the active line
// or the entry changes.
export function trackLyricLine() {
  if (!S.lyricsOpen || S.lyricsEditing) return;
  const m = currentMedia();
  if (!m) return;
  if (m.id !== drawnFor) return renderLyricsPanel();
  const lines = parseLrc(textOf(m));
  if (!lines) return;
  const active = activeLineIndex(lines, S.currentTime);
  if (active !== S._lastLrcIdx) renderLyricsPanel();
}

export function toggleLyrics() {
  S.lyricsOpen = !S.lyricsOpen;
  renders.bar();
  renderLyricsPanel();
}

export function startEditLyrics() {
  const m = currentMedia();
  if (!m) return;
  S.lyricsDraft = textOf(m);
  S.lyricsEditing = true;
  renderLyricsPanel();
}

export function saveLyrics() {
  const m = currentMedia();
  S.lyricsEditing = false;
  if (m) {
    storeLyrics(m.id, S.lyricsDraft);
    writeLyricsFile(m, S.lyricsDraft);
  }
  renderLyricsPanel();
}

// Lyrics kept for the page's life; the lyrics feature is their one writer.
export function storeLyrics(id, text) {
  S.lyrics[id] = text;
}

// Looked up once per entry, after playback has started and the entry was
// probed, so a slow search never holds back the bar.
async function lookUpLyrics(m) {
  const id = m.id;
  if (Object.prototype.hasOwnProperty.call(S.lyrics, id)) return;
  const r = await goJson('findLyrics', m.filePath);
  noteLyricsRead(id, r);
  if (r && r.found) {
    storeLyrics(id, r.content);
    if (S.lyricsOpen) renderLyricsPanel();
  }
}

export function followPlayback() {
  on('audio-entry-probed', lookUpLyrics);
}
