// Entries drawn as a windowed grid of cards or list of rows, shared by the
// entry views and the open artist, album or genre. A row's playing mark is
// read when the row is drawn, so reused rows show the entry that plays now.
import { S, currentId } from '../core/state.js';
import { cardMarkup, rowMarkup } from '../library/cards.js';
import { drawVirtualList } from './virtual-list.js';

export function currentMark() {
  const id = currentId();
  return id === undefined ? null : { id, playing: S.isPlaying };
}

// Places past the entries in the page (the library is still on its way)
// hold blank cards or rows.
const PENDING_CARD = '<div class="media-card card-pending"><div class="card-thumb"></div></div>';
const PENDING_ROW = '<div class="media-row row-pending"></div>';

// `total` (at least items.length) is the number of places the list has.
export function drawEntries(scroller, holder, items, grid, total = items.length) {
  const markupAt = (i) => {
    if (i >= items.length) return grid ? PENDING_CARD : PENDING_ROW;
    return grid ? cardMarkup(items[i], currentMark()) : rowMarkup(items[i], i + 1, currentMark());
  };
  return drawVirtualList(scroller, holder, {
    count: Math.max(total, items.length),
    kind: grid ? 'grid' : 'list',
    markupAt,
    idAt: (i) => items[i]?.id,
  });
}
