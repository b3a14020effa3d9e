// What the mini player shows for a state text pushed by the main page.
// Pure functions, no DOM: unit-tested under node.
import { formatTime } from '../../index/src/core/format.js';

export const EMPTY_STATE = Object.freeze({
  title: '', artist: '', thumbUrl: '', isPlaying: false,
  position: 0, duration: 0, volume: 0.8, isMuted: false,
});

const text = (v, fallback) => (typeof v === 'string' ? v : fallback);
const number = (v, fallback) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const flag = (v, fallback) => (typeof v === 'boolean' ? v : fallback);

// The state text as a full state (missing or mistyped keys take the empty
// state's values), or null when the answer is not usable: not text, empty,
// not JSON, or not a JSON object.
export function parseState(answer) {
  if (typeof answer !== 'string' || answer === '') return null;
  let v;
  try { v = JSON.parse(answer); } catch { return null; }
  if (v === null || typeof v !== 'object' || Array.isArray(v)) return null;
  const e = EMPTY_STATE;
  return {
    title: text(v.title, e.title),
    artist: text(v.artist, e.artist),
    thumbUrl: text(v.thumbUrl, e.thumbUrl),
    isPlaying: flag(v.isPlaying, e.isPlaying),
    position: number(v.position, e.position),
    duration: number(v.duration, e.duration),
    volume: number(v.volume, e.volume),
    isMuted: flag(v.isMuted, e.isMuted),
  };
}

// The texts, fills and marks of the page for a full state.
export function viewOf(s) {
  const progress = s.duration > 0 ? Math.min(100, Math.max(0, (s.position / s.duration) * 100)) : 0;
  return {
    title: s.title || 'Nothing playing',
    artist: s.artist,
    thumbUrl: s.thumbUrl,
    playing: s.isPlaying,
    progressPercent: progress,
    positionText: formatTime(s.position),
    durationText: formatTime(s.duration),
    volumePercent: s.isMuted ? 0 : Math.round(s.volume * 100),
    mutedIcon: s.isMuted || s.volume === 0,
  };
}

// Where a pointer at clientX lies on a bar, as a fraction from 0 to 1.
export function fractionAt(clientX, left, width) {
  if (!(width > 0)) return 0;
  return Math.min(1, Math.max(0, (clientX - left) / width));
}
