// The video surface: the black overlay with its close button and controls,
// and video fullscreen, in which the host lays the window over the work
// area and the controls hide 3 s after the last movement while playing.
// A video can always be left: the close button, Escape and the window's own
// strip (which stays above the overlay) work at all times.
import { S } from '../core/state.js';
import { go } from '../core/bridge.js';
import { svgIcon } from '../core/icons.js';
import { formatTime } from '../core/format.js';
import { renders } from '../core/renders.js';
import { videoEl, playQuietly } from '../playback/elements.js';
import { toggleMute, setVolume, setPlaybackRate } from '../playback/controls.js';
import { bindDrag } from '../core/bar-drag.js';
import { cycleSubtitles, cycleAudioTrack, importSubtitleFile } from './subtitles.js';
import { togglePictureInPicture, wirePictureInPicture } from './pip.js';
import { setPlaying } from '../playback/play-state.js';

const VIDEO_SPEEDS = [0.5, 0.75, 1, 1.25, 1.5, 2];
const HIDE_AFTER_MS = 3000;

const overlay = () => document.getElementById('video-overlay');
const byId = (id) => document.getElementById(id);

let fullscreen = false;
let hideTimer = 0;

export function isVideoOverlayOpen() {
  return !!overlay()?.classList.contains('open');
}

export function isVideoFullscreen() {
  return fullscreen;
}

function controlsMarkup() {
  const b = (id, title, inner) => `<button id="${id}" class="v-btn" title="${title}" aria-label="${title}">${inner}</button>`;
  return `<button id="video-close-btn" class="video-close-btn" title="Close" aria-label="Close video">${svgIcon('close', 20)}</button>`
    + '<div id="video-controls" class="video-controls">'
    + b('v-play', 'Play/Pause', svgIcon('play', 20))
    + '<span id="v-current" class="v-time">0:00</span>'
    + '<div id="v-progress" class="v-progress"><div class="v-progress-fill"></div></div>'
    + '<span id="v-duration" class="v-time">0:00</span>'
    + b('v-mute', 'Mute', svgIcon('volume2', 18))
    + '<div id="v-vol-slider" class="v-vol" title="Volume"><div class="v-vol-fill"></div></div>'
    + b('v-speed', 'Playback Speed', '1x')
    + b('v-subtitle', 'Subtitles', 'CC')
    + b('v-audio-track', 'Audio Track', svgIcon('music', 18))
    + b('v-import-sub', 'Import Subtitle File', svgIcon('upload', 18))
    + b('v-pip', 'Picture in Picture', svgIcon('pip', 18))
    + b('v-fullscreen', 'Fullscreen', svgIcon('expand', 18))
    + '</div>';
}

export function updateVideoControls() {
  const v = videoEl();
  const len = Number.isFinite(v.duration) ? v.duration : 0;
  const fill = document.querySelector('#v-progress .v-progress-fill');
  if (fill) fill.style.width = `${len > 0 ? Math.min(100, (v.currentTime / len) * 100) : 0}%`;
  const cur = byId('v-current');
  if (cur) cur.textContent = formatTime(v.currentTime);
  const dur = byId('v-duration');
  if (dur) dur.textContent = formatTime(len);
}

export function updateVideoPlayBtn() {
  const b = byId('v-play');
  if (b) b.innerHTML = svgIcon(S.isPlaying ? 'pause' : 'play', 20);
}

export function updateVideoVolUI() {
  const s = S.settings || {};
  const level = s.isMuted ? 0 : Math.min(1, Math.max(0, Number(s.volume) || 0));
  const fill = document.querySelector('#v-vol-slider .v-vol-fill');
  if (fill) fill.style.width = `${Math.round(level * 100)}%`;
  const icon = level === 0 ? 'volumex' : level < 0.5 ? 'volume1' : 'volume2';
  const b = byId('v-mute');
  if (b) b.innerHTML = svgIcon(icon, 18);
}

// The button shows the rate the element really plays at, whoever set it
// (this button, the bar's speed menu, a new video taking the player's speed).
export function showVideoSpeed() {
  const b = byId('v-speed');
  if (!b) return;
  const rate = videoEl().playbackRate;
  b.textContent = `${rate}x`;
  b.classList.toggle('on', rate !== 1);
}

// The next of the player's speeds after the one playing: one speed for
// audio and video, kept in the settings like the bar's menu keeps it.
function cycleSpeed() {
  const rate = videoEl().playbackRate;
  const next = VIDEO_SPEEDS.find((r) => r > rate + 1e-9) ?? VIDEO_SPEEDS[0];
  setPlaybackRate(next);
}

function toggleVideoPlay() {
  const v = videoEl();
  if (v.paused) playQuietly(v, false);
  else v.pause();
}

// Controls visible and clickable; in fullscreen they hide again after 3 s
// without movement while the video plays.
function showControls() {
  const o = overlay();
  o.classList.remove('idle');
  clearTimeout(hideTimer);
  if (!fullscreen) return;
  hideTimer = setTimeout(() => {
    if (fullscreen && !videoEl().paused) o.classList.add('idle');
  }, HIDE_AFTER_MS);
}

function setStripsHidden(hidden) {
  byId('winframe')?.classList.toggle('hidden', hidden);
  byId('resizers')?.classList.toggle('hidden', hidden);
}

export function toggleVideoFullscreen() {
  if (fullscreen) return leaveFullscreen();
  if (!isVideoOverlayOpen()) return;
  fullscreen = true;
  go('win_video_fs', true).catch(() => {});
  setStripsHidden(true);
  overlay().classList.add('fs');
  showControls();
}

function leaveFullscreen() {
  fullscreen = false;
  clearTimeout(hideTimer);
  setStripsHidden(false);
  overlay().classList.remove('fs', 'idle');
  go('win_video_fs', false).catch(() => {});
}

export function exitVideoFullscreenIfActive() {
  if (fullscreen) leaveFullscreen();
}

export function openVideoOverlay() {
  overlay().classList.add('open');
  showControls();
}

export function closeVideoOverlay() {
  exitVideoFullscreenIfActive();
  overlay().classList.remove('open', 'idle');
}

// The close button: pause, restore the window, close, show the bar.
function closeByUser() {
  videoEl().pause();
  closeVideoOverlay();
  setPlaying(false);
  renders.bar();
}

function onKey(ev) {
  // The immersive view and dialogs lie above the video: their keys first.
  if (!isVideoOverlayOpen() || S.fsVizOpen || document.querySelector('.modal-overlay')) return;
  if (ev.target.closest?.('input, textarea, select')) return;
  if (ev.key === 'Escape') {
    ev.preventDefault();
    ev.stopImmediatePropagation();
    if (fullscreen) leaveFullscreen();
    else closeByUser();
  } else if (ev.key === ' ' || ev.code === 'Space') {
    ev.preventDefault();
    ev.stopImmediatePropagation();
    toggleVideoPlay();
    showControls();
  }
}

function wireControls(o) {
  const on = (id, fn) => byId(id)?.addEventListener('click', (ev) => {
    ev.stopPropagation();
    fn();
    showControls();
  });
  on('video-close-btn', closeByUser);
  on('v-play', toggleVideoPlay);
  on('v-mute', toggleMute);
  on('v-speed', cycleSpeed);
  on('v-subtitle', cycleSubtitles);
  on('v-audio-track', cycleAudioTrack);
  on('v-import-sub', importSubtitleFile);
  on('v-pip', togglePictureInPicture);
  on('v-fullscreen', toggleVideoFullscreen);
  bindDrag(byId('v-progress'), (f) => {
    const v = videoEl();
    if (Number.isFinite(v.duration) && v.duration > 0) v.currentTime = f * v.duration;
    updateVideoControls();
  }, () => {});
  bindDrag(byId('v-vol-slider'), (f) => setVolume(f), () => renders.bar());
  // A click on the picture itself plays or pauses.
  videoEl().addEventListener('click', () => {
    toggleVideoPlay();
    showControls();
  });
  o.addEventListener('mousemove', showControls);
  o.addEventListener('touchstart', showControls, { passive: true });
  wirePictureInPicture();
}

export function wireVideoOverlay() {
  const o = overlay();
  if (!o || o.dataset.wired) return;
  o.dataset.wired = '1';
  o.insertAdjacentHTML('beforeend', controlsMarkup());
  wireControls(o);
  // Captured first, so keys reach the video before the page's shortcuts.
  window.addEventListener('keydown', onKey, true);
  videoEl().addEventListener('pause', showControls);
  videoEl().addEventListener('ratechange', showVideoSpeed);
  showVideoSpeed();
}
