// Volume, mute, shuffle, repeat, speed, the sleep timer and the A-B loop.
import { S, currentMedia } from '../core/state.js';
import { renders } from '../core/renders.js';
import { saveSettingsDebounced, setSetting } from '../core/settings-save.js';
import { shuffleInPlace } from '../library/library-order.js';
import { clearLoopPoints } from './playback.js';
import { audioEl, videoEl } from './elements.js';
import { applyVolume } from './volume.js';
import {
  setCurrentIndex, setLoopPoints, setPlaying, setQueue, setOrderBeforeShuffle,
} from './play-state.js';
import { orderBeforeShuffle, indexAfterReorder } from './queue-order.js';

export function setVolume(v) {
  const level = Math.min(1, Math.max(0, Number(v) || 0));
  setSetting('volume', level);
  setSetting('isMuted', level === 0);
  applyVolume();
  saveSettingsDebounced();
  renders.bar();
}

export function toggleMute() {
  setSetting('isMuted', !S.settings.isMuted);
  applyVolume();
  saveSettingsDebounced();
  renders.bar();
}

export function toggleShuffle() {
  const s = S.settings;
  setSetting('shuffleOn', !s.shuffleOn);
  if (S.queue.length) {
    const cur = S.queue[S.currentIndex];
    if (s.shuffleOn) {
      setOrderBeforeShuffle(S.queue.slice());
      const rest = S.queue.filter((_, i) => i !== S.currentIndex);
      setQueue(cur === undefined ? shuffleInPlace(rest) : [cur, ...shuffleInPlace(rest)]);
      setCurrentIndex(0);
    } else if (S.queueBeforeShuffle) {
      // The order from before shuffle comes back, with what was queued or
      // removed meanwhile, and the entry that plays goes on playing.
      const now = S.queue;
      const order = orderBeforeShuffle(S.queueBeforeShuffle, now);
      const at = indexAfterReorder(now, S.currentIndex, order);
      setQueue(order);
      setCurrentIndex(S.currentIndex < 0 ? -1 : at);
    }
  }
  if (!s.shuffleOn) setOrderBeforeShuffle(null);
  renders.queue();
  saveSettingsDebounced();
  renders.bar();
}

const REPEAT_NEXT = { none: 'all', all: 'one', one: 'none' };
export function cycleRepeat() {
  setSetting('repeatMode', REPEAT_NEXT[S.settings.repeatMode] || 'all');
  saveSettingsDebounced();
  renders.bar();
}

export const SPEEDS = [0.5, 0.75, 1, 1.25, 1.5, 2];

export function setPlaybackRate(r) {
  const rate = Math.min(2, Math.max(0.5, Number(r) || 1));
  setSetting('playbackRate', rate);
  audioEl().playbackRate = rate;
  videoEl().playbackRate = rate;
  saveSettingsDebounced();
  renders.bar();
}

export const SLEEP_CHOICES = [
  ['Off', 0], ['End of track', -1], ['15 min', 15 * 60 * 1000],
  ['30 min', 30 * 60 * 1000], ['45 min', 45 * 60 * 1000], ['1 hour', 60 * 60 * 1000],
];

function stopTicker() {
  if (S.sleepTickId) clearInterval(S.sleepTickId);
  S.sleepTickId = 0;
}

// Stops playback without moving in the queue.
export function stopSilently() {
  setPlaying(false);
  audioEl().pause();
  videoEl().pause();
}

function sleepTick() {
  S.sleepRemaining = Math.max(0, S.settings.sleepTimerMs - Date.now());
  if (S.sleepRemaining <= 0) {
    stopSilently();
    clearSleepTimer();
    return;
  }
  renders.bar();
}

export function setSleepTimer(ms) {
  stopTicker();
  const value = Number(ms) || 0;
  if (value === 0) return clearSleepTimer();
  setSetting('sleepTimerMs', value > 0 ? Date.now() + value : value);
  S.sleepRemaining = value > 0 ? value : 0;
  if (value > 0) S.sleepTickId = setInterval(sleepTick, 1000);
  saveSettingsDebounced();
  renders.bar();
}

export function clearSleepTimer() {
  stopTicker();
  setSetting('sleepTimerMs', 0);
  S.sleepRemaining = 0;
  saveSettingsDebounced();
  renders.bar();
}

export function toggleLoopA() {
  if (S.loopA >= 0) clearLoopPoints();
  else if (currentMedia()) setLoopPoints(S.currentTime, S.loopB);
  renders.bar();
}

export function toggleLoopB() {
  if (S.loopB >= 0) clearLoopPoints();
  else if (currentMedia() && S.loopA >= 0) setLoopPoints(S.loopA, S.currentTime);
  renders.bar();
}

export function clearLoop() {
  clearLoopPoints();
  renders.bar();
}
