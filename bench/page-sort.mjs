// The page's sort of 100,000 entries by title in the library's one order of
// texts (collator ranks) against a plain code-unit sort of lower-cased
// titles, the page's former way, in the same run. Titles mix accents,
// numbers and cases; artists repeat as in a real library.
import { sortMedia } from '../ui/index/src/library/library-order.js';

const COUNT = Number(process.argv[2]) || 100000;
const BAR = 2;
const words = ['Zephyr', 'Zéro', 'Ångström', 'Ça va', 'Étude No.', 'Track', 'The Night', 'amour', 'Östlich', 'Δέλτα', 'Дом', 'Love'];
const list = Array.from({ length: COUNT }, (_, i) => ({
  id: i,
  title: `${words[i % words.length]} ${(i * 7919) % COUNT}`,
  artist: `Artist ${i % 900}`,
}));

function codeUnitSort(entries) {
  const keyed = entries.map((m, i) => ({ k: String(m.title || '').toLowerCase(), m, i }));
  keyed.sort((x, y) => (x.k < y.k ? -1 : x.k > y.k ? 1 : x.i - y.i));
  return keyed.map((x) => x.m);
}

function median(fn, runs = 7) {
  const times = [];
  for (let r = 0; r < runs; r++) {
    const t = performance.now();
    fn();
    times.push(performance.now() - t);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(runs / 2)];
}

// Interleaved, so both see the same machine.
const plain = median(() => codeUnitSort(list));
const collated = median(() => sortMedia(list, 'title', 'asc'));
const byArtist = median(() => sortMedia(list, 'artist', 'asc'));
const ratio = collated / plain;
console.log(`sort ${COUNT} by title: code units ${plain.toFixed(1)} ms, one order of texts ${collated.toFixed(1)} ms, ${ratio.toFixed(2)}x (bar ${BAR}x)`);
console.log(`sort ${COUNT} by artist (900 distinct): ${byArtist.toFixed(1)} ms`);
process.exit(ratio <= BAR ? 0 : 1);
