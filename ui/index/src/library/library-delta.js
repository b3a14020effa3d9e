// Entries the host changed or added (a probe, a scan, a file taken in, tags
// read in the background, files that came or went in a watched folder) and the progress line of the
// tag reading. Changes arrive in batches as a JSON list of whole entries;
// the views are drawn again keeping the scroll position and the selection.
import { S } from '../core/state.js';
import { renders } from '../core/renders.js';
import { goJson, isBound } from '../core/bridge.js';
import { mediaVersion } from '../core/media-version.js';
import { mergeEntries } from './media-list.js';
import { noteEntries } from './library-load.js';
import { setUnavailable, markDrawnEntries } from './entry-availability.js';

const NUMBER = new Intl.NumberFormat('en-US');
let restingStatus = null;

// The views drawn again where the user is (same scroll position).
export function redrawKeepingScroll() {
  const body = document.getElementById('content-body');
  const top = body ? body.scrollTop : 0;
  renders.sidebar();
  renders.content();
  const again = document.getElementById('content-body');
  if (again) again.scrollTop = top;
}

export function onLibraryDelta(json) {
  let entries;
  try {
    entries = JSON.parse(json);
  } catch {
    return;
  }
  if (!Array.isArray(entries) || !entries.length) return;
  mergeEntries(S.media, entries);
  noteEntries(entries);
  // Entries changed in place keep the list's length: cached view orders
  // must still be worked out again.
  mediaVersion.entries++;
  redrawKeepingScroll();
  renders.bar();
}

export function tagProgressText(done, total) {
  return `Reading tags: ${NUMBER.format(done)} of ${NUMBER.format(total)}`;
}

export function onTagProgress(done, total) {
  const line = document.getElementById('status-text');
  if (!line) return;
  if (restingStatus === null) restingStatus = line.textContent;
  if (done >= total) {
    line.textContent = restingStatus;
    line.classList.remove('reading-tags');
    restingStatus = null;
    return;
  }
  line.textContent = tagProgressText(done, total);
  line.classList.add('reading-tags');
}

function applyUnavailable(ids) {
  setUnavailable(ids);
  markDrawnEntries(document);
}

export function onMediaAvailability(json) {
  try {
    applyUnavailable(JSON.parse(json).unavailable);
  } catch {
    // a malformed message changes nothing
  }
}

export async function loadAvailability() {
  if (!isBound('getUnavailableMedia')) return;
  applyUnavailable(await goJson('getUnavailableMedia'));
}
