// Keeps the shared state in step with the two media elements.
import { S } from './state.js';
import { renders } from './renders.js';
import { closeVideoOverlay, exitVideoFullscreenIfActive, updateVideoControls, updateVideoPlayBtn } from './video-overlay.js';
import { audioEl, videoEl, playQuietly } from './elements.js';
import { next, loadAndPlay } from './playback.js';
import { stopSilently, clearSleepTimer } from './controls.js';

function lengthOf(el) {
  return Number.isFinite(el.duration) ? el.duration : 0;
}

function onPlay() {
  S.isPlaying = true;
  renders.bar();
}

// A pause fired by dropping the old source before a new load says nothing
// about the user's intent; ignore it.
function onPause(el) {
  if (el.ended || !el.getAttribute('src')) return;
  S.isPlaying = false;
  renders.bar();
}

function restart(el) {
  el.currentTime = 0;
  playQuietly(el, false);
}

function wireAudio(a) {
  a.addEventListener('timeupdate', () => {
    if (S.loopA >= 0 && S.loopB > S.loopA && a.currentTime >= S.loopB) {
      a.currentTime = S.loopA;
      return;
    }
    S.currentTime = a.currentTime;
    renders.progress({ tick: true });
  });
  const onLength = () => {
    S.duration = lengthOf(a);
    renders.progress();
  };
  a.addEventListener('durationchange', onLength);
  a.addEventListener('loadedmetadata', onLength);
  a.addEventListener('ended', () => {
    if (S.settings?.sleepTimerMs === -1) {
      stopSilently();
      clearSleepTimer();
    } else if (S.settings?.repeatMode === 'one') restart(a);
    else next();
  });
  a.addEventListener('play', onPlay);
  a.addEventListener('pause', () => onPause(a));
}

function wireVideo(v) {
  v.addEventListener('timeupdate', () => {
    S.currentTime = v.currentTime;
    renders.progress({ tick: true });
    updateVideoControls();
  });
  v.addEventListener('durationchange', () => {
    S.duration = lengthOf(v);
    renders.progress();
    updateVideoControls();
  });
  v.addEventListener('ended', () => {
    if (S.settings?.sleepTimerMs === -1) {
      stopSilently();
      exitVideoFullscreenIfActive();
      closeVideoOverlay();
      clearSleepTimer();
    } else if (S.settings?.repeatMode === 'one') restart(v);
    else {
      exitVideoFullscreenIfActive();
      closeVideoOverlay();
      S.isPlaying = false;
      renders.bar();
      next();
    }
  });
  v.addEventListener('play', () => {
    onPlay();
    updateVideoPlayBtn();
  });
  v.addEventListener('pause', () => {
    onPause(v);
    updateVideoPlayBtn();
  });
}

export function wireMediaElements() {
  wireAudio(audioEl());
  wireVideo(videoEl());
  // Progress is not drawn while the window is hidden (see updateProgress).
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) renders.progress();
  });
}

// Progress of the host's own player: 0,0 marks its end.
export function onNativeProgress(pos, len) {
  if (pos === 0 && len === 0) {
    S.isPlaying = false;
    S.currentTime = 0;
    if (S.settings?.sleepTimerMs === -1) {
      clearSleepTimer();
      return;
    }
    if (S.settings?.repeatMode === 'one') loadAndPlay();
    else next();
    return;
  }
  S.currentTime = pos;
  const lengthChanged = S.duration !== len;
  S.duration = len;
  renders.progress({ tick: !lengthChanged });
}
