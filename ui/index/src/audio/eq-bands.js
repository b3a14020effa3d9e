// The ten equaliser bands, the presets and the slider arithmetic. Pure,
// unit-tested.

export const EQ_FREQUENCIES = [31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000];

export const EQ_PRESETS = {
  flat: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  bass: [8, 6, 5, 3, 1, 0, 0, 0, 0, 0],
  treble: [0, 0, 0, 0, 1, 3, 5, 6, 7, 8],
  vocal: [-2, -1, 0, 2, 4, 4, 3, 1, 0, -1],
  rock: [5, 3, 1, 0, -1, 0, 1, 3, 4, 4],
  pop: [-1, 1, 3, 4, 3, 1, 0, -1, -1, -2],
  classical: [4, 3, 2, 1, 0, 0, 0, 2, 3, 4],
  electronic: [6, 5, 1, 0, -2, 2, 1, 1, 4, 5],
};

export const EQ_MIN = -12;
export const EQ_MAX = 12;

export function bandType(index) {
  if (index === 0) return 'lowshelf';
  if (index === EQ_FREQUENCIES.length - 1) return 'highshelf';
  return 'peaking';
}

export function bandLabel(freq) {
  return freq >= 1000 ? `${freq / 1000}k` : String(freq);
}

export function gainText(gain) {
  return gain > 0 ? `+${gain}` : String(gain);
}

// Whole decibels from a slider position (0 = bottom, 1 = top); halves
// round upwards, so 0.52 gives 0.
export function gainFromFraction(fraction) {
  const f = Math.min(1, Math.max(0, Number(fraction) || 0));
  return Math.min(EQ_MAX, Math.max(EQ_MIN, Math.floor(f * 24 - 12 + 0.5)));
}

export function fractionFromGain(gain) {
  return (clampGain(gain) - EQ_MIN) / (EQ_MAX - EQ_MIN);
}

export function clampGain(gain) {
  const g = Math.round(Number(gain) || 0);
  return Math.min(EQ_MAX, Math.max(EQ_MIN, g));
}

// Ten clamped whole gains from whatever the settings hold.
export function normalizeBands(bands) {
  return EQ_FREQUENCIES.map((_, i) => clampGain(Array.isArray(bands) ? bands[i] : 0));
}

export function presetLabel(key) {
  return key.charAt(0).toUpperCase() + key.slice(1);
}
