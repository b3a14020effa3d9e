// The library reaches the page in two steps. First the entries of the
// library view's first screen, already picked by the host in the view's
// order, so cards are painted at once whatever the library's size; then the
// whole library, fetched from the media server as plain JSON (it never
// passes through a script) in rows: {fields: [key, ...], rows: [[value, ...]]}. Entries the host sends or the user removes in
// between are put back over the whole library when it arrives.
import { S } from '../core/state.js';
import { goJson, isBound } from '../core/bridge.js';
import { mergeEntries, setMedia } from './media-list.js';
import { entriesFromRows } from './library-rows.js';

// A few screens of cards on a large window (the host keeps this many for the
// next start: kFirstScreenEntries).
const HEAD_COUNT = 150;

let pending = null;  // {entries: [], removed: Set} while the whole library is on its way
let headTotal = 0;  // the library's size, as the first screen's answer gave it

export function libraryPartial() {
  return pending !== null;
}

// While only the first screen is in, how many entries the library has (so
// the long view's scroll area can take its full height at once); else 0.
export function expectedTotal() {
  return pending !== null ? headTotal : 0;
}

// Changes made while the whole library is on its way, kept to be applied
// again once it is in.
export function noteEntries(entries) {
  if (pending) pending.entries.push(...entries);
}

export function noteRemoved(id) {
  if (pending) pending.removed.add(id);
}

// The first screen; true when more is to come (loadWholeLibrary).
export async function loadFirstScreen() {
  if (!isBound('getLibraryHead') || !S.libraryUrl) {
    setMedia(await goJson('getLibrary'));
    return false;
  }
  const s = S.settings || {};
  const head = await goJson('getLibraryHead', s.sortField || 'dateAdded', s.sortDir || 'desc', HEAD_COUNT);
  const entries = Array.isArray(head?.entries) ? head.entries : [];
  setMedia(entries);
  if (!(head?.total > entries.length)) return false;
  headTotal = Number(head.total);
  pending = emptyLog();
  return true;
}

function emptyLog() {
  return { entries: [], removed: new Set() };
}

// From the media server; the host answers directly when there is none.
async function fetchLibrary() {
  if (!S.libraryUrl) return goJson('getLibrary');
  try {
    const res = await fetch(S.libraryUrl, { cache: 'no-store' });
    if (res.ok) {
      const list = entriesFromRows(await res.json());
      if (list) return list;
    }
  } catch {
    // the server is not there: ask the host directly
  }
  return goJson('getLibrary');
}

// The whole library, with what changed meanwhile applied over it.
export async function loadWholeLibrary() {
  pending = pending || emptyLog();
  const list = await fetchLibrary();
  const meanwhile = pending;
  pending = null;
  let media = Array.isArray(list) ? list : [];
  if (meanwhile.removed.size) media = media.filter((m) => !meanwhile.removed.has(m.id));
  setMedia(mergeEntries(media, meanwhile.entries));
}
