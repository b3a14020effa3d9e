// Synchronised lyrics in the LRC form: parsing and the active line. Pure,
// so the rules are unit-tested without a page.

// [m:ss], [m:ss.f], [m:ss:fff]: minutes any number of digits, seconds two,
// an optional fraction of one to three digits.
const TAG = /\[(\d+):(\d{2})(?:[.:](\d{1,3}))?\]/g;

function tagSeconds(min, sec, frac) {
  const ms = frac ? Number(frac.padEnd(3, '0')) : 0;
  return Number(min) * 60 + Number(sec) + ms / 1000;
}

// The synchronised lines sorted by time (a line with several tags occurs
// once per tag), or null when the text carries no time tag at all. Lines
// without a tag, metadata tags such as [ar:Someone] included, are left out.
export function parseLrc(text) {
  if (typeof text !== 'string' || !text) return null;
  const lines = [];
  for (const raw of text.split('\n')) {
    const tags = [...raw.matchAll(TAG)];
    if (!tags.length) continue;
    const words = raw.replace(TAG, '').trim();
    for (const [, min, sec, frac] of tags) lines.push({ time: tagSeconds(min, sec, frac), text: words });
  }
  if (!lines.length) return null;
  // Array sort is stable: equal times keep their order in the text.
  return lines.sort((a, b) => a.time - b.time);
}

// Index of the last line whose time is at or before `position`; -1 before
// the first line.
export function activeLineIndex(lines, position) {
  if (!lines) return -1;
  let found = -1;
  for (let i = 0; i < lines.length && lines[i].time <= position; i++) found = i;
  return found;
}
