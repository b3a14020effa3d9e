// Favourite marks: the host decides, the page follows its answer.
import { S, mediaById } from '../core/state.js';
import { goJson } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { mediaVersion } from '../core/media-version.js';
import { refreshEntryMarks } from './entry-marks.js';

// Resolves to the entry's new mark, or null when the host did not confirm.
export async function toggleFavoriteEntry(id) {
  const r = await goJson('toggleFavorite', id);
  if (!r || !r.ok) return null;
  const m = mediaById(id);
  if (!m) return null;
  m.favorite = !!r.favorite;
  mediaVersion.marks++;
  if (S.view === 'favorites') renders.content();
  else refreshEntryMarks(id);
  renders.sidebar();
  renders.bar();
  return m.favorite;
}
