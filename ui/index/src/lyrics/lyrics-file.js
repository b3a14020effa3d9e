// Edited lyrics written beside the media file as .lrc by the host. The page
// passes the .lrc text it last read for the entry ("" when it read none),
// and the host refuses to overwrite a file that no longer holds it, so an
// edit made elsewhere in the meantime is never lost.
import { go, isBound } from '../core/bridge.js';
import { showToast } from '../core/toasts.js';

// Entry id → the .lrc text as last read or written.
const readBase = new Map();

// Notes what a lyrics lookup found for an entry.
export function noteLyricsRead(id, answer) {
  readBase.set(id, answer && answer.found && answer.format === 'lrc' ? String(answer.content) : '');
}

function lrcName(path) {
  const name = String(path).split(/[\\/]/).pop() || '';
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.lrc`;
}

export async function writeLyricsFile(m, text) {
  if (!isBound('saveLyricsFile')) return;
  const expected = readBase.has(m.id) ? readBase.get(m.id) : '';
  let r;
  try {
    r = await go('saveLyricsFile', m.id, text, expected);
  } catch (err) {
    r = { error: String(err && err.message ? err.message : err) };
  }
  const name = lrcName(m.filePath);
  if (r && r.ok) {
    readBase.set(m.id, text);
    showToast(`Lyrics saved to ${name}`);
  } else if (r && r.changed) {
    showToast(`${name} changed on disk since it was read; it was not overwritten`);
  } else {
    showToast(`Could not save ${name}: ${r && r.error ? r.error : 'no answer'}`);
  }
}
