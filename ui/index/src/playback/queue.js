// Queue edits from the queue panel and the entry menu.
import { S } from '../core/state.js';
import { renders } from '../core/renders.js';
import { emit } from '../core/events.js';
import { showToast } from '../core/toasts.js';
import { audioEl, videoEl } from './elements.js';
import { startAt } from './playback.js';
import { appendToQueue, removeQueueAt, setCurrentIndex, setPlaying, setQueue } from './play-state.js';

export function addToQueue(id) {
  appendToQueue(id);
  renders.queue();
  showToast('Added to queue');
}

export function removeFromQueue(i) {
  if (i < 0 || i >= S.queue.length) return;
  removeQueueAt(i);
  if (i < S.currentIndex) setCurrentIndex(S.currentIndex - 1);
  if (S.currentIndex >= S.queue.length) setCurrentIndex(S.queue.length - 1);
  renders.queue();
}

export function jumpToQueue(i) {
  if (i < 0 || i >= S.queue.length) return;
  startAt(i, false);
}

export function clearQueue() {
  setQueue([]);
  setCurrentIndex(-1);
  setPlaying(false);
  audioEl().pause();
  videoEl().pause();
  emit('video-left');
  renders.bar();
  renders.queue();
}
