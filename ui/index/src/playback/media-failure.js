// What happens when the current file cannot be played: a toast names it,
// no play is counted, the bar stops showing it as playing, and after a
// short pause the queue moves on. A queue in which every entry fails stops
// instead of going round for ever.
import { S, currentId, currentMedia } from '../core/state.js';
import { renders } from '../core/renders.js';
import { emit } from '../core/events.js';
import { showToast } from '../core/toasts.js';
import { audioEl, videoEl, isVideo } from './elements.js';
import { next, applyRecordPlay } from './playback.js';
import { takePendingReport } from './play-report.js';
import { setCurrentTime, setDuration, setPlaying } from './play-state.js';

const MOVE_ON_AFTER_MS = 1500;
let failuresInARow = 0;

function fileName(path) {
  return String(path || '').split(/[\\/]/).pop();
}

function reason(err) {
  if (err && err.code === 2) return 'it could not be read';
  return 'it could not be decoded';
}

function onError(el) {
  if (!el.getAttribute('src') || !el.error) return;
  const m = currentMedia();
  if (!m || isVideo(m) !== (el === videoEl())) return;
  takePendingReport();
  showToast(`Cannot play "${fileName(m.filePath)}": ${reason(el.error)}`);
  setPlaying(false);
  setCurrentTime(0);
  setDuration(0);
  if (isVideo(m)) emit('video-left');
  renders.bar();
  failuresInARow++;
  const id = m.id;
  const index = S.currentIndex;
  setTimeout(() => {
    const stillThere = currentId() === id && S.currentIndex === index && !S.isPlaying;
    if (stillThere && failuresInARow < S.queue.length) next();
  }, MOVE_ON_AFTER_MS);
}

function onLoaded(el) {
  const m = currentMedia();
  if (!m || isVideo(m) !== (el === videoEl())) return;
  failuresInARow = 0;
  const id = takePendingReport();
  if (id !== null && id === m.id) applyRecordPlay(id);
}

export function wireMediaFailure() {
  for (const el of [audioEl(), videoEl()]) {
    el.addEventListener('error', () => onError(el));
    el.addEventListener('loadedmetadata', () => onLoaded(el));
  }
}
