// Queue edits from the queue panel and the entry menu.
import { S } from '../core/state.js';
import { renders } from '../core/renders.js';
import { emit } from '../core/events.js';
import { showToast } from '../core/toasts.js';
import { audioEl, videoEl } from './elements.js';
import { startAt } from './playback.js';
import {
  appendToQueue, removeQueueAt, setCurrentIndex, setPlaying, setQueue,
  insertIntoQueue, insertIntoOrderBeforeShuffle, setOrderBeforeShuffle,
} from './play-state.js';
import { moved } from './queue-order.js';

export function addToQueue(id) {
  appendToQueue(id);
  renders.queue();
  showToast('Added to queue');
}

// Queues `id` to play right after the current entry (first, when nothing
// plays).
export function playNext(id) {
  const at = S.currentIndex < 0 ? 0 : S.currentIndex + 1;
  insertIntoOrderBeforeShuffle(S.queue[S.currentIndex], id);
  insertIntoQueue(Math.min(at, S.queue.length), id);
  renders.queue();
  showToast('Playing next');
}

// Moves the queue line at `from` to stand at `to`; the entry that plays
// stays the current one wherever it lands.
export function moveInQueue(from, to) {
  const n = S.queue.length;
  if (from < 0 || from >= n || to < 0 || to >= n || from === to) return;
  const cur = S.currentIndex;
  setQueue(moved(S.queue, from, to));
  if (cur === from) setCurrentIndex(to);
  else if (from < cur && to >= cur) setCurrentIndex(cur - 1);
  else if (from > cur && to <= cur) setCurrentIndex(cur + 1);
  renders.queue();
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
  setOrderBeforeShuffle(null);
  setCurrentIndex(-1);
  setPlaying(false);
  audioEl().pause();
  videoEl().pause();
  emit('video-left');
  renders.bar();
  renders.queue();
}
