// The level the player sounds at, and who carries it for audio: the audio
// element itself, until a feature above (the audio graph) takes it over
// with a carrier of its own. Video always carries its own level.
import { S } from '../core/state.js';
import { emit } from '../core/events.js';
import { audioEl, videoEl } from './elements.js';

export function effectiveVolume() {
  const s = S.settings;
  if (!s) return 0.8;
  return s.isMuted ? 0 : Math.min(1, Math.max(0, Number(s.volume) || 0));
}

let carry = (level) => { audioEl().volume = level; };

export function setAudioVolumeCarrier(fn) {
  carry = fn;
}

// The current level on the audio path only (a newly loaded audio entry).
export function applyAudioVolume() {
  carry(effectiveVolume());
}

export function applyVolume() {
  const level = effectiveVolume();
  carry(level);
  videoEl().volume = level;
  emit('volume-applied', level);
}
