// Equaliser arithmetic, presets and the dominant-colour average.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  EQ_FREQUENCIES, EQ_PRESETS, bandType, bandLabel, gainText, gainFromFraction, fractionFromGain,
  normalizeBands, presetLabel,
} from '../../ui/index/src/audio/eq-bands.js';
import { averageOpaqueColor } from '../../ui/index/src/library/color-average.js';
import { logBands, barHeights } from '../../ui/index/src/audio/viz-draw.js';

test('slider position to gain', () => {
  const cases = [[0, -12], [1, 12], [0.5, 0], [0.52, 0], [0.5208, 0], [0.5209, 1], [0.48, 0], [0.479, -1],
    [0.25, -6], [-3, -12], [7, 12], [NaN, -12]];
  for (const [f, want] of cases) assert.equal(gainFromFraction(f), want, `fraction ${f}`);
  for (let g = -12; g <= 12; g++) assert.equal(gainFromFraction(fractionFromGain(g)), g, `round trip ${g}`);
});

test('bands and presets', () => {
  assert.deepEqual(EQ_FREQUENCIES.map(bandLabel), ['31', '62', '125', '250', '500', '1k', '2k', '4k', '8k', '16k']);
  assert.deepEqual(EQ_FREQUENCIES.map((_, i) => bandType(i)),
    ['lowshelf', ...Array(8).fill('peaking'), 'highshelf']);
  assert.deepEqual(Object.keys(EQ_PRESETS), ['flat', 'bass', 'treble', 'vocal', 'rock', 'pop', 'classical', 'electronic']);
  for (const [k, g] of Object.entries(EQ_PRESETS)) assert.equal(g.length, 10, k);
  assert.equal(presetLabel('electronic'), 'Electronic');
  assert.deepEqual([5, 0, -3].map(gainText), ['+5', '0', '-3']);
  assert.deepEqual(normalizeBands([20, -20, 1.4, 'x']), [12, -12, 1, 0, 0, 0, 0, 0, 0, 0]);
  assert.deepEqual(normalizeBands(null), Array(10).fill(0));
});

test('averageOpaqueColor', () => {
  const px = (...p) => Uint8ClampedArray.from(p.flat());
  const cases = [
    ['one opaque pixel', px([255, 0, 16, 255]), '#ff0010'],
    ['mean, rounded', px([0, 0, 0, 255], [255, 255, 1, 128]), '#808001'],
    ['transparent pixels ignored', px([10, 20, 30, 255], [255, 255, 255, 127]), '#0a141e'],
    ['fully transparent', px([255, 255, 255, 0], [1, 2, 3, 100]), null],
    ['empty', px(), null],
  ];
  for (const [label, data, want] of cases) assert.equal(averageOpaqueColor(data), want, label);
});

test('visualiser bars cover log-spaced bands, each at least one bin, in order', () => {
  for (const [bins, count] of [[512, 64], [1024, 96], [64, 64]]) {
    const bands = logBands(bins, count);
    assert.equal(bands.length, count + 1);
    for (let i = 0; i < count; i++) assert.ok(bands[i + 1] > bands[i] || bands[i + 1] === bins, `${bins}/${count} bar ${i}`);
    assert.ok(bands[count] <= bins);
  }
  // A 440 Hz tone (bin 10 of 512 at 44.1 kHz) lights a bar in the left
  // third, not the first one only.
  const data = new Uint8Array(512);
  data[10] = 255;
  const heights = barHeights(data, 64, 100, 1);
  const lit = [...heights].findIndex((h) => h > 0);
  assert.ok(lit > 5 && lit < 40, `lit bar ${lit}`);
});
