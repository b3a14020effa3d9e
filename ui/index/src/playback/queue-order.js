// The queue's order before shuffle, worked out again from the queue as it
// is now: entries removed while shuffled stay out, entries added while
// shuffled follow the old order in the order they now stand.
export function orderBeforeShuffle(before, now) {
  const left = new Map();
  for (const id of now) left.set(id, (left.get(id) || 0) + 1);
  const order = [];
  for (const id of before) {
    const n = left.get(id) || 0;
    if (n > 0) {
      order.push(id);
      left.set(id, n - 1);
    }
  }
  for (const id of now) {
    const n = left.get(id) || 0;
    if (n > 0) {
      order.push(id);
      left.set(id, n - 1);
    }
  }
  return order;
}

// Where the current entry stands in `order`: the occurrence whose rank
// among equal ids is the one it had in `now` (a queue may hold an entry
// more than once).
export function indexAfterReorder(now, currentIndex, order) {
  const id = now[currentIndex];
  if (id === undefined) return order.length ? 0 : -1;
  let rank = 0;
  for (let i = 0; i < currentIndex; i++) if (now[i] === id) rank++;
  for (let i = 0; i < order.length; i++) {
    if (order[i] === id && rank-- === 0) return i;
  }
  return order.length ? 0 : -1;
}

// `list` with the item at `from` moved to stand at `to`.
export function moved(list, from, to) {
  const out = list.slice();
  const [item] = out.splice(from, 1);
  out.splice(to, 0, item);
  return out;
}
