// Keeps the shared state in step with the audio element (the video
// feature wires its own element with the helpers exported here).
import { S } from '../core/state.js';
import { renders } from '../core/renders.js';
import { audioEl, playQuietly } from './elements.js';
import { next, loadAndPlay } from './playback.js';
import { stopSilently, clearSleepTimer } from './controls.js';
import { setCurrentTime, setDuration, setPlaying } from './play-state.js';

export function lengthOf(el) {
  return Number.isFinite(el.duration) ? el.duration : 0;
}

export function onPlay() {
  setPlaying(true);
  renders.bar();
}

// A pause fired by dropping the old source before a new load says nothing
// about the user's intent; ignore it.
export function onPause(el) {
  if (el.ended || !el.getAttribute('src')) return;
  setPlaying(false);
  renders.bar();
}

export function restart(el) {
  el.currentTime = 0;
  playQuietly(el, false);
}

function wireAudio(a) {
  a.addEventListener('timeupdate', () => {
    if (S.loopA >= 0 && S.loopB > S.loopA && a.currentTime >= S.loopB) {
      a.currentTime = S.loopA;
      return;
    }
    setCurrentTime(a.currentTime);
    renders.progress({ tick: true });
  });
  const onLength = () => {
    setDuration(lengthOf(a));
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

export function wireMediaElements() {
  wireAudio(audioEl());
  // Progress is not drawn while the window is hidden (see updateProgress).
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) renders.progress();
  });
}

// Progress of the host's own player: 0,0 marks its end.
export function onNativeProgress(pos, len) {
  if (pos === 0 && len === 0) {
    setPlaying(false);
    setCurrentTime(0);
    if (S.settings?.sleepTimerMs === -1) {
      clearSleepTimer();
      return;
    }
    if (S.settings?.repeatMode === 'one') loadAndPlay();
    else next();
    return;
  }
  setCurrentTime(pos);
  const lengthChanged = S.duration !== len;
  setDuration(len);
  renders.progress({ tick: !lengthChanged });
}
