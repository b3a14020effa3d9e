// Entries the host changed or added (a probe, a scan, a file taken in, tags
// read in the background, files that came or went in a watched folder) and the progress line of the
// tag reading. Changes arrive in batches as a JSON list of whole entries;
// the views are drawn again keeping the scroll position and the selection.
import { S } from './state.js';
import { renders } from './renders.js';
import { goJson, isBound } from './bridge.js';
import { mediaVersion } from './media-version.js';
import { mergeEntries } from './media-list.js';
import { noteEntries } from './library-load.js';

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

// Entries whose files are gone: drawn faded wherever they appear, by one
// style sheet of id rules, so no view has to know about it.
export function availabilityCss(ids) {
  if (!ids.length) return '';
  const sel = ids.map((id) => `.media-card[data-id="${id}"],.media-row[data-id="${id}"]`).join(',');
  return `${sel}{opacity:.45;filter:grayscale(1)}`;
}

function applyUnavailable(ids) {
  const clean = Array.isArray(ids) ? ids.filter((id) => Number.isInteger(id)) : [];
  S.unavailable = new Set(clean);
  let sheet = document.getElementById('unavailable-style');
  if (!sheet) {
    sheet = document.createElement('style');
    sheet.id = 'unavailable-style';
    document.head.appendChild(sheet);
  }
  sheet.textContent = availabilityCss(clean);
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
