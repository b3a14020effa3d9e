// Queue edits from the queue panel and the entry menu.
import { S } from './state.js';
import { renders } from './renders.js';
import { closeVideoOverlay, exitVideoFullscreenIfActive } from './video-overlay.js';
import { showToast } from './toasts.js';
import { audioEl, videoEl } from './elements.js';
import { startAt } from './playback.js';

export function addToQueue(id) {
  S.queue.push(id);
  renders.queue();
  showToast('Added to queue');
}

export function removeFromQueue(i) {
  if (i < 0 || i >= S.queue.length) return;
  S.queue.splice(i, 1);
  if (i < S.currentIndex) S.currentIndex--;
  if (S.currentIndex >= S.queue.length) S.currentIndex = S.queue.length - 1;
  renders.queue();
}

export function jumpToQueue(i) {
  if (i < 0 || i >= S.queue.length) return;
  startAt(i, false);
}

export function clearQueue() {
  S.queue = [];
  S.currentIndex = -1;
  S.isPlaying = false;
  audioEl().pause();
  videoEl().pause();
  exitVideoFullscreenIfActive();
  closeVideoOverlay();
  renders.bar();
  renders.queue();
}
