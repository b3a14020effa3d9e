// The play state: the queue, where in it the player stands, whether it
// plays, the time and length of the current entry, the A-B loop points.
// They live in the page's state object for every module to read; this
// module is their one writer, and every change goes through a named
// function here.
import { S } from '../core/state.js';

export function setQueue(ids) {
  S.queue = ids;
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
