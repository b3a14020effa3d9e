// Brings the drawn cards and rows of one entry up to date after its play
// count or favourite mark changed, without redrawing the view (which would
// lose the scroll position and the drawn batches).
import { mediaById } from '../core/state.js';
import { svgIcon } from '../core/icons.js';
import { cardMetaInner, playMark, HEART } from './cards.js';

export function refreshEntryMarks(id) {
  const m = mediaById(id);
  if (!m) return;
  const sel = `[data-id="${Number(id)}"]`;
  for (const meta of document.querySelectorAll(`.media-card${sel} .card-meta`)) {
    meta.innerHTML = cardMetaInner(m);
  }
  for (const row of document.querySelectorAll(`.media-row${sel}`)) {
    const plays = row.querySelector('.row-plays');
    if (plays) plays.innerHTML = playMark(m);
    const title = row.querySelector('.row-title');
    const heart = title?.querySelector('.fav-heart');
    if (m.favorite && !heart) title?.insertAdjacentHTML('beforeend', HEART);
    if (!m.favorite && heart) heart.remove();
  }
  for (const btn of document.querySelectorAll(`.np-view-fav${sel}`)) {
    btn.classList.toggle('on', !!m.favorite);
    btn.innerHTML = `${svgIcon('heart', 16)}<span>${m.favorite ? 'Favorited' : 'Favorite'}</span>`;
  }
}
