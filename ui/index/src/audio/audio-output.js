// Whether the system has a sound output. Without one the engine plays on
// silently at normal speed, so the bar keeps a mark saying so for as long
// as that lasts (the bar asks noSoundDevice()), and clears it once a
// device or sound server appears.
import { goJson, isBound } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { audioEl, videoEl } from '../playback/elements.js';

// How often to look again while there is no output.
const RECHECK_MS = 5000;

let missing = false;
let asking = false;
let timer = 0;

export function noSoundDevice() {
  return missing;
}

export const NO_SOUND_REASON = 'No sound server or sound card was found, so playback cannot be heard. '
  + 'The mark goes away once one is available.';

async function check() {
  if (asking || !isBound('getAudioOutput')) return;
  asking = true;
  let r = null;
  try {
    r = await goJson('getAudioOutput');
  } finally {
    asking = false;
  }
  const now = !!r && r.available === false;
  if (now !== missing) {
    missing = now;
    renders.bar();
  }
  clearTimeout(timer);
  timer = missing ? setTimeout(check, RECHECK_MS) : 0;
}

export function wireAudioOutputCheck() {
  audioEl().addEventListener('playing', check);
  videoEl().addEventListener('playing', check);
}
