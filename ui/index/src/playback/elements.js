// The two media elements and the helpers that act on whichever one the
// current entry uses.
import { currentMedia } from '../core/state.js';

export const audioEl = () => document.getElementById('audio-el');
export const videoEl = () => document.getElementById('video-el');

export function isVideo(m) {
  return !!m && m.mediaType === 'video';
}

export function activeEl() {
  return isVideo(currentMedia()) ? videoEl() : audioEl();
}

// Drops the element's source so the engine frees the buffered data of the
// previous file; otherwise memory grows with every track.
export function releaseSource(el) {
  if (!el || !el.getAttribute('src')) return;
  el.pause();
  el.removeAttribute('src');
  el.load();
}

export function playQuietly(el, report) {
  const p = el.play();
  if (p && p.catch) {
    p.catch((err) => {
      if (report && err && err.name !== 'AbortError') console.error('play', err);
    });
  }
}
