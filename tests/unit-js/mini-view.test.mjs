// The mini player's reading of the pushed state, as tables.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseState, viewOf, fractionAt, EMPTY_STATE } from '../../ui/mini/src/mini-view.js';

test('answers that change nothing', () => {
  for (const answer of [undefined, null, '', 42, {}, 'not json', '[1,2]', 'null', '"text"', '3']) {
    assert.equal(parseState(answer), null, `parseState(${JSON.stringify(answer)})`);
  }
});

test('missing or mistyped keys take the empty state', () => {
  assert.deepEqual(parseState('{}'), { ...EMPTY_STATE });
  const s = parseState('{"title":7,"position":"12","duration":null,"volume":0.3,"isMuted":1,"color":"#fff"}');
  assert.deepEqual(s, { ...EMPTY_STATE, volume: 0.3 });
});

test('view of a state', () => {
  const base = { ...EMPTY_STATE };
  const cases = [
    [{}, { title: 'Nothing playing', progressPercent: 0, positionText: '0:00', durationText: '0:00', volumePercent: 80, mutedIcon: false }],
    [{ title: 'Song', position: 61, duration: 244 }, { title: 'Song', progressPercent: 61 / 244 * 100, positionText: '1:01', durationText: '4:04' }],
    [{ position: 300, duration: 244 }, { progressPercent: 100 }],
    [{ position: 30, duration: 0 }, { progressPercent: 0, positionText: '0:30' }],
    [{ position: 3723, duration: 4000 }, { positionText: '1:02:03', durationText: '1:06:40' }],
    [{ volume: 0.456 }, { volumePercent: 46, mutedIcon: false }],
    [{ volume: 0.5, isMuted: true }, { volumePercent: 0, mutedIcon: true }],
    [{ volume: 0 }, { volumePercent: 0, mutedIcon: true }],
    [{ isPlaying: true }, { playing: true }],
  ];
  for (const [over, want] of cases) {
    const v = viewOf({ ...base, ...over });
    for (const [k, value] of Object.entries(want)) {
      assert.equal(v[k], value, `${JSON.stringify(over)} -> ${k}`);
    }
  }
});

test('fraction along a bar', () => {
  const cases = [[100, 100, 200, 0], [200, 100, 200, 0.5], [300, 100, 200, 1], [50, 100, 200, 0], [900, 100, 200, 1], [5, 0, 0, 0]];
  for (const [x, left, width, want] of cases) assert.equal(fractionAt(x, left, width), want, `${x} on ${left}+${width}`);
});
