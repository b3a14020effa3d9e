// Files handed over by the host from the command line or a second start.
// The host announces them one call per file, in order; those that arrive
// close together are one request: the first plays and the others follow it
// in the queue (`ostrel a.mp3 b.mp3`, or several files opened at once).
import { S, mediaById } from '../core/state.js';
import { renders } from '../core/renders.js';
import { playMedia } from '../playback/playback.js';
import { appendToQueue } from '../playback/play-state.js';
import { initStarted } from './init.js';
import { loadWholeLibrary } from '../library/library-load.js';

const POLL_MS = 200;
const GIVE_UP_MS = 15000;
// Files announced within this much of each other belong together.
const GATHER_MS = 250;
// A later group that comes this soon after one that started playing joins
// its queue instead of replacing it (separate starts, one after another).
const JOIN_MS = 1500;
// A file just taken in may not be in a library fetched a moment earlier.
const LOOK_AGAIN_MS = 400;
const LOOKS = 3;

let gathered = [];
let gatherTimer = 0;
let waitingSince = 0;
let lastStartAt = -Infinity;
let running = Promise.resolve();

const pause = (ms) => new Promise((r) => { setTimeout(r, ms); });

async function findAll(ids) {
  let loaded = false;
  for (let look = 0; look < LOOKS && ids.some((id) => !mediaById(id)); look++) {
    if (look > 0) await pause(LOOK_AGAIN_MS);
    await loadWholeLibrary();
    loaded = true;
  }
  if (loaded) {
    renders.sidebar();
    renders.content();
  }
  return ids.filter((id) => mediaById(id));
}

async function openGroup(ids) {
  const found = await findAll(ids);
  if (!found.length) return;
  if (Date.now() - lastStartAt < JOIN_MS && S.queue.length) {
    for (const id of found) appendToQueue(id);
    renders.queue();
    renders.bar();
    return;
  }
  lastStartAt = Date.now();
  await playMedia(found[0], found);
}

function flush() {
  gatherTimer = 0;
  if (!initStarted()) {
    // The page is still starting: look again shortly, for a while.
    if (!waitingSince) waitingSince = Date.now();
    if (Date.now() - waitingSince < GIVE_UP_MS) gatherTimer = setTimeout(flush, POLL_MS);
    else gathered = [];
    return;
  }
  waitingSince = 0;
  const ids = gathered;
  gathered = [];
  // Groups are opened one after another, in the order they came.
  running = running.then(() => openGroup(ids)).catch(() => {});
}

export function openFileFromArgs(id, _path) {
  const n = Number(id);
  if (!(n > 0)) return;
  gathered.push(n);
  clearTimeout(gatherTimer);
  gatherTimer = setTimeout(flush, GATHER_MS);
}
