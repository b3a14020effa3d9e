// The play state: the queue, where in it the player stands, whether it
// plays, the time and length of the current entry, the A-B loop points.
// They live in the page's state object for every module to read; this
// module is their one writer, and every change goes through a named
// function here.
import { S } from '../core/state.js';

export function setQueue(ids) {
  S.queue = ids;
}

// The queue's order from before shuffle was switched on (null: none kept),
// so switching it off can bring that order back.
export function setOrderBeforeShuffle(ids) {
  S.queueBeforeShuffle = Array.isArray(ids) ? ids : null;
}

export function setCurrentIndex(index) {
  S.currentIndex = index;
}

export function setPlaying(on) {
  S.isPlaying = !!on;
}

export function setCurrentTime(seconds) {
  S.currentTime = seconds;
}

export function setDuration(seconds) {
  S.duration = seconds;
}

export function setLoopPoints(a, b) {
  S.loopA = a;
  S.loopB = b;
}

export function appendToQueue(id) {
  S.queue.push(id);
}

export function removeQueueAt(index) {
  S.queue.splice(index, 1);
}

export function insertIntoQueue(index, id) {
  S.queue.splice(index, 0, id);
}

// Adds `id` to the kept order before shuffle just after `afterId` (or at
// its end), so an entry queued while shuffled keeps its place once
// shuffle is off.
export function insertIntoOrderBeforeShuffle(afterId, id) {
  const order = S.queueBeforeShuffle;
  if (!order) return;
  const at = afterId === undefined ? -1 : order.indexOf(afterId);
  order.splice(at < 0 ? order.length : at + 1, 0, id);
}
