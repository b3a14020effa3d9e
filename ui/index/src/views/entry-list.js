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

export function drawEntries(scroller, holder, items, grid) {
  return drawVirtualList(scroller, holder, {
    count: items.length,
    kind: grid ? 'grid' : 'list',
    markupAt: (i) => (grid ? cardMarkup(items[i], currentMark()) : rowMarkup(items[i], i + 1, currentMark())),
    idAt: (i) => items[i].id,
  });
}
