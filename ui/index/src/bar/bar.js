// The now-playing bar: rebuilt whole on state changes; updateProgress()
// moves only the progress display between rebuilds.
import { S, currentMedia } from '../core/state.js';
import { escapeHtml as esc, formatTime, minutesLeft } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { t } from '../core/i18n.js';
import { go } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { emit } from '../core/events.js';
import { ensureAudioGraph, wakeAudioGraph } from '../audio/audio-graph.js';
import { startVisualizer, stopVisualizer } from '../audio/visualizer.js';
import { noSoundDevice, NO_SOUND_REASON } from '../audio/audio-output.js';
import { stepPlayingMarks } from '../core/stepped-motion.js';
import { toggleEq } from '../audio/equalizer.js';
import { fsVizProgress } from '../audio/immersive.js';
import { toggleLyrics, trackLyricLine } from '../lyrics/lyrics.js';
import { openExternalMiniPlayer, pushMiniStateNow } from '../desktop/mini-client.js';
import { reportPlayerState } from '../desktop/desktop-controls.js';
import { fileHttpUrl } from '../core/media-url.js';
import { mediaVersion } from '../core/media-version.js';
import { saveSettingsDebounced, setSetting } from '../core/settings-save.js';
import { togglePlay, next, prev, seek } from '../playback/playback.js';
import {
  toggleShuffle, cycleRepeat, toggleMute, setVolume, toggleLoopA, toggleLoopB, clearLoop,
} from '../playback/controls.js';
import { bindDrag, isDragging } from '../core/bar-drag.js';
import { closeMenus } from '../core/menu-frame.js';
import { showSpeedMenu, showSleepMenu } from './dropdowns.js';

const bar = () => document.getElementById('now-playing-bar');

function artMarkup(m) {
  if (!m) return `<div class="np-art">${svgIcon('music', 22)}</div>`;
  const path = esc(m.filePath);
  if (m.thumbnail) {
    return `<div class="np-art"><img class="thumb-img" src="${esc(fileHttpUrl(m.thumbnail))}" data-path="${path}" data-thumb="${esc(m.thumbnail)}" alt="" draggable="false"></div>`;
  }
  return `<div class="np-art" data-path="${path}"><div class="vinyl${S.isPlaying ? ' spinning' : ''}"><div class="vinyl-label"></div><div class="vinyl-hole"></div></div></div>`;
}

function btn(cls, title, icon, { active = false, disabled = false, extra = '', size = 18 } = {}) {
  return `<button class="np-btn ${cls}${active ? ' active' : ''}" title="${esc(title)}" aria-label="${esc(title)}"${disabled ? ' disabled' : ''}>${svgIcon(icon, size)}${extra}</button>`;
}

function trackGroup(m) {
  const title = m ? esc(m.title) : esc(t('nothingPlaying'));
  let artist = esc(t('selectTrack'));
  if (m) {
    artist = esc(m.artist);
    if (m.album && m.album !== 'Unknown Album') artist += ` · ${esc(m.album)}`;
  }
  const fav = m
    ? `<button class="np-btn np-fav${m.favorite ? ' on' : ''}" title="Favorite" aria-label="Favorite">${svgIcon('heart', 18)}</button>` : '';
  // The title of an entry is a button that shows it in the list.
  const head = m
    ? `<button class="np-title np-locate" title="${title} — show in the list (Ctrl+J)">${title}</button>`
    : `<div class="np-title" title="${title}">${title}</div>`;
  return `<div class="np-track">${artMarkup(m)}<div class="np-text">${head}`
    + `<div class="np-artist">${artist}</div></div>${fav}</div>`;
}

function loopMarks() {
  if (!(S.duration > 0)) return '';
  const pct = (x) => `${Math.min(100, Math.max(0, (x / S.duration) * 100))}%`;
  let html = '';
  if (S.loopA >= 0 && S.loopB >= 0) {
    const a = Math.min(S.loopA, S.loopB);
    const b = Math.max(S.loopA, S.loopB);
    html += `<div class="loop-band" style="left:${pct(a)};width:calc(${pct(b)} - ${pct(a)})"></div>`;
  }
  if (S.loopA >= 0) html += `<div class="loop-mark mark-a" style="left:${pct(S.loopA)}"></div>`;
  if (S.loopB >= 0) html += `<div class="loop-mark mark-b" style="left:${pct(S.loopB)}"></div>`;
  return html;
}

function controlGroup(m) {
  const s = S.settings || {};
  const none = !m;
  const repeatIcon = s.repeatMode === 'one' ? 'repeat1' : 'repeat';
  const aTitle = S.loopA >= 0 ? `A: ${formatTime(S.loopA)} — click to clear` : 'Set loop point A';
  const bTitle = S.loopB >= 0 ? `B: ${formatTime(S.loopB)} — click to clear` : 'Set loop point B';
  const clear = S.loopA >= 0 && S.loopB >= 0
    ? '<button class="ab-btn ab-clear" title="Clear A-B loop">✕</button>' : '';
  return '<div class="np-center"><div class="np-controls">'
    + btn('b-shuffle', 'Shuffle', 'shuffle', { active: !!s.shuffleOn })
    + btn('b-prev', 'Previous', 'prev', { disabled: none })
    + `<button class="np-play" title="Play/Pause" aria-label="Play/Pause"${none ? ' disabled' : ''}>${svgIcon(S.isPlaying ? 'pause' : 'play', 20)}</button>`
    + btn('b-next', 'Next', 'next', { disabled: none })
    + btn('b-repeat', 'Repeat', repeatIcon, { active: !!s.repeatMode && s.repeatMode !== 'none' })
    + '</div><div class="np-progress"><span class="np-time" id="np-pos">0:00</span>'
    + `<div class="seek-bar" id="seek-bar"><div class="seek-track">${loopMarks()}<div class="seek-fill" id="seek-fill"></div></div><div class="seek-handle" id="seek-handle"></div></div>`
    + '<span class="np-time" id="np-len">0:00</span></div>'
    + '<div class="np-ab">'
    + `<button class="ab-btn ab-a${S.loopA >= 0 ? ' active' : ''}" title="${esc(aTitle)}"${none ? ' disabled' : ''}>A</button>`
    + `<button class="ab-btn ab-b${S.loopB >= 0 ? ' active' : ''}" title="${esc(bTitle)}"${none || S.loopA < 0 ? ' disabled' : ''}>B</button>`
    + `${clear}</div></div>`;
}

function volumeIcon(s) {
  if (s.isMuted || !(s.volume > 0)) return 'volumex';
  return s.volume < 0.5 ? 'volume1' : 'volume2';
}

function toolGroup(m) {
  const s = S.settings || {};
  const none = !m;
  const rate = s.playbackRate || 1;
  const rateText = rate !== 1 ? `<span class="btn-note">${rate}x</span>` : '';
  const sleepText = S.sleepRemaining > 0 ? `<span class="btn-note">${minutesLeft(S.sleepRemaining)}m</span>` : '';
  const level = s.isMuted ? 0 : Math.min(1, Math.max(0, s.volume || 0));
  const noSound = noSoundDevice()
    ? `<span class="np-nosound" title="${esc(NO_SOUND_REASON)}">${svgIcon('volumex', 14)}<span>No sound device</span></span>` : '';
  return `<div class="np-tools">${noSound}`
    + btn('b-speed', 'Playback speed', 'gauge', { active: rate !== 1, disabled: none, extra: rateText })
    + btn('b-sleep', 'Sleep timer', 'moon', { active: !!s.sleepTimerMs, disabled: none, extra: sleepText })
    + btn('b-viz', 'Visualizer toggle', 'chart', { active: !!s.visualizerOn, disabled: none })
    + btn('b-mini', 'Mini player', 'pip', { active: S.miniOpen, disabled: none })
    + btn('b-lyrics', 'Lyrics', 'mic', { active: S.lyricsOpen, disabled: none })
    + btn('b-eq', 'Equalizer', 'sliders', { active: S.eqOpen })
    + btn('b-queue', 'Queue', 'queue', { active: S.queueOpen })
    + btn('b-mute', 'Mute', volumeIcon(s))
    + `<div class="vol-bar" id="vol-bar" title="Volume"><div class="vol-fill" style="width:${level * 100}%"></div></div>`
    + (m && m.mediaType === 'video' ? `<span class="np-video-mark" title="Video">${svgIcon('video', 16)}</span>` : '')
    + '</div>';
}

let pendingRender = false;
// What the bar shows now: its markup, for which entry, in which element.
// Drawn again with the same markup for the same entry, the bar is left as
// it is: a track start asks for it several times (the start, the load, the
// element's play event), and every rebuild lays out and repaints the whole
// bar and drops the pointer's hover.
let drawn = { html: '', media: undefined, el: null };

export function renderNowPlaying() {
  const el = bar();
  if (!el) return;
  if (isDragging()) {
    pendingRender = true;
    return;
  }
  pendingRender = false;
  const m = currentMedia();
  const html = trackGroup(m) + controlGroup(m) + toolGroup(m);
  if (html !== drawn.html || m !== drawn.media || el !== drawn.el) {
    el.innerHTML = html;
    wire(el, m);
    drawn = { html, media: m, el };
  }
  updateProgress();
  renders.playingMarks();
}

export function renderIfPending() {
  if (pendingRender) renderNowPlaying();
}

function setText(id, text) {
  const el = document.getElementById(id);
  if (el && el.textContent !== text) el.textContent = text;
}

// The fill and the handle move only when they would land on another pixel
// of the track, and the times only when their text changes: the media
// element reports the position four times a second, and every write would
// otherwise lay out and repaint the bar.
function drawProgress() {
  const frac = S.duration > 0 ? Math.min(1, Math.max(0, S.currentTime / S.duration)) : 0;
  const fill = document.getElementById('seek-fill');
  const width = fill?.parentElement?.clientWidth || 1000;
  const pct = `${(Math.round(frac * width) / width) * 100}%`;
  if (fill && fill.style.width !== pct) fill.style.width = pct;
  const handle = document.getElementById('seek-handle');
  if (handle && handle.style.left !== pct) handle.style.left = pct;
  setText('np-pos', formatTime(S.currentTime));
  setText('np-len', formatTime(S.duration));
}

// The second the bar last showed, for the playing file's own reports.
let shownSecond = null;

// `tick` marks a position report of the playing file (four a second): those
// draw only when the shown time moves to another second, and then the fill,
// the times and the playing marks change in one frame. Each frame the window
// draws costs about as much as the engine's own playback, so a playing track
// gets one a second instead of up to four. Anything else (a seek, a drag, a
// new track, the window shown again) draws at once.
export function updateProgress({ tick = false } = {}) {
  // A hidden or minimised window draws nothing; it catches up when shown.
  const second = Math.floor(S.currentTime);
  if (!document.hidden && (!tick || second !== shownSecond)) {
    shownSecond = second;
    drawProgress();
    if (S.isPlaying) stepPlayingMarks();
  }
  pushMiniStateNow();
  reportPlayerState();
  if (S.fsVizOpen) fsVizProgress();
  if (S.lyricsOpen && !S.lyricsEditing) trackLyricLine();
}

function onMenuButton(fn) {
  return (ev) => {
    ev.stopPropagation();
    closeMenus();
    fn(ev.currentTarget);
  };
}

function toggleFavoriteCurrent(m) {
  go('toggleFavorite', m.id).catch(() => {});
  m.favorite = !m.favorite;
  mediaVersion.marks++;
  renders.content();
  renders.sidebar();
  renders.bar();
}

export function toggleVisualizer() {
  const s = S.settings;
  setSetting('visualizerOn', !s.visualizerOn);
  saveSettingsDebounced();
  document.getElementById('visualizer-wrap')?.classList.toggle('hidden', !s.visualizerOn);
  if (!s.visualizerOn) {
    stopVisualizer();
  } else {
    wakeAudioGraph();
    startVisualizer();
  }
  renders.bar();
}

export function toggleEqualizer() {
  if (S.eqOpen) {
    toggleEq(false);
  } else {
    ensureAudioGraph();
    toggleEq(true);
  }
  renders.bar();
}

export function toggleQueuePanel() {
  S.queueOpen = !S.queueOpen;
  renders.queue();
  renders.bar();
}

function wire(el, m) {
  const on = (sel, fn) => el.querySelector(sel)?.addEventListener('click', fn);
  if (m) on('.np-fav', () => toggleFavoriteCurrent(m));
  on('.np-locate', () => emit('show-playing'));
  on('.b-shuffle', toggleShuffle);
  on('.b-prev', prev);
  on('.np-play', togglePlay);
  on('.b-next', next);
  on('.b-repeat', cycleRepeat);
  on('.ab-a', toggleLoopA);
  on('.ab-b', toggleLoopB);
  on('.ab-clear', clearLoop);
  on('.b-speed', onMenuButton((b) => showSpeedMenu(b)));
  on('.b-sleep', onMenuButton((b) => showSleepMenu(b)));
  on('.b-mini', onMenuButton(() => openExternalMiniPlayer()));
  on('.b-viz', toggleVisualizer);
  on('.b-lyrics', () => toggleLyrics());
  on('.b-eq', toggleEqualizer);
  on('.b-queue', toggleQueuePanel);
  on('.b-mute', toggleMute);
  bindDrag(el.querySelector('#seek-bar'), (f) => {
    if (S.duration > 0) seek(f * S.duration);
    updateProgress();
  }, renderIfPending);
  bindDrag(el.querySelector('#vol-bar'), (f) => {
    setVolume(f);
    const fill = el.querySelector('.vol-fill');
    if (fill) fill.style.width = `${f * 100}%`;
  }, renderIfPending);
}
