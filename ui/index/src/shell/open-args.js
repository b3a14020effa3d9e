// Files handed over by the host from the command line or a second start.
import { S, mediaById } from '../core/state.js';
import { goJson } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { playMedia } from '../playback/playback.js';
import { initStarted } from './init.js';
import { loadWholeLibrary } from '../library/library-load.js';

const POLL_MS = 200;
const GIVE_UP_MS = 15000;

async function openNow(id) {
  if (mediaById(id)) {
    await playMedia(id, []);
    return;
  }
  await loadWholeLibrary();
  if (!mediaById(id)) return;
  renders.sidebar();
  renders.content();
  renders.bar();
  renders.queue();
  await playMedia(id, []);
}

export function openFileFromArgs(id, _path) {
  const n = Number(id);
  if (!(n > 0)) return;
  if (initStarted()) {
    openNow(n);
    return;
  }
  const since = Date.now();
  const timer = setInterval(() => {
    if (initStarted()) {
      clearInterval(timer);
      openNow(n);
    } else if (Date.now() - since >= GIVE_UP_MS) {
      clearInterval(timer);
    }
  }, POLL_MS);
}
