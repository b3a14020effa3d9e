// A thumbnail file that is missing or unreadable shows the placeholder art
// instead of a broken-image icon, and is not asked for again.
import { S, mediaById } from '../core/state.js';
import { markThumbBroken, thumbMarkup } from './cards.js';

function replaceBrokenThumb(img) {
  const path = img.dataset.path || '';
  markThumbBroken(img.dataset.thumb);
  // The entry (for its kind and colour): by the id of the card or row
  // around it, else (the player bar, the queue) by its path.
  const holder = img.closest('[data-id]');
  const byId = holder ? mediaById(Number(holder.dataset.id)) : null;
  const m = (byId && byId.filePath === path ? byId : path && S.media.find((x) => x.filePath === path))
    || { filePath: path, mediaType: 'audio' };
  const size = Math.max(16, Math.min(40, Math.round((img.clientWidth || 48) / 3)));
  img.insertAdjacentHTML('afterend', thumbMarkup({ ...m, thumbnail: '' }, size));
  img.remove();
}

export function wireThumbFallback() {
  // Image errors do not bubble; a capturing listener sees them all.
  document.addEventListener('error', (ev) => {
    const t = ev.target;
    if (t instanceof HTMLImageElement && t.classList.contains('thumb-img')) replaceBrokenThumb(t);
  }, true);
}
