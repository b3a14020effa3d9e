// Tells the user once when the system has no audio output: the engine then
// plays silently at normal speed, and nothing else would say why.
import { goJson, isBound } from '../core/bridge.js';
import { showToast } from '../core/toasts.js';
import { audioEl, videoEl } from '../playback/elements.js';

let checked = false;

async function checkOnce() {
  if (checked || !isBound('getAudioOutput')) return;
  checked = true;
  const r = await goJson('getAudioOutput');
  if (r && r.available === false) showToast('No audio output found: sound cannot be heard');
}

export function wireAudioOutputCheck() {
  audioEl().addEventListener('playing', checkOnce);
  videoEl().addEventListener('playing', checkOnce);
}
