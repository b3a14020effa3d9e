// The small marks that move while something plays (the bars on the current
// entry, the disc in the player bar when there is no cover) take a step each
// time the bar shows another second of the playing file, so that they are
// repainted together with the position and never on their own.
// Each step is a frame the window draws: without a GPU, four a second cost
// about as much as the whole of the engine's own playback.
// As CSS animations the engine would service them on every frame, and a
// window drawn without a GPU then repaints sixty times a second for marks
// that change a few times. Paused, they stand still; in a hidden window the
// progress is not drawn, and neither are they.

// About once a second; a burst of draws (a seek, a drag) does not speed
// the marks up.
const MIN_STEP_MS = 700;
const DISC_STEPS = 14; // one turn per 14 s at a step a second
const BAR_PHASES = [0, 0.33, 0.67, 0.5]; // each bar a third of a beat apart
const BAR_STEPS = 2; // heights per half beat

let tick = 0;
let lastStep = -Infinity;

// A triangle wave from 0.29 to 1 and back, in BAR_STEPS steps each way.
function barHeight(step, phase) {
  const period = 2 * BAR_STEPS;
  const pos = (((step + Math.round(phase * period)) % period) + period) % period;
  const rise = pos <= BAR_STEPS ? pos : period - pos;
  return 0.29 + (0.71 * rise) / BAR_STEPS;
}

// Draws the marks at the current step (for marks just put on a new entry).
export function drawPlayingMarks() {
  for (const bars of document.querySelectorAll('.is-playing .eq-bars')) {
    const items = bars.children;
    for (let i = 0; i < items.length; i++) {
      const h = barHeight(tick, BAR_PHASES[i % BAR_PHASES.length]);
      items[i].style.transform = `scaleY(${h.toFixed(3)})`;
    }
  }
  const turn = ((tick % DISC_STEPS) * 360) / DISC_STEPS;
  for (const disc of document.querySelectorAll('.vinyl.spinning')) {
    disc.style.transform = `rotate(${turn}deg)`;
  }
}

// One step, called with each drawn progress report while playing.
export function stepPlayingMarks(now = performance.now()) {
  if (now - lastStep < MIN_STEP_MS) return;
  lastStep = now;
  tick++;
  drawPlayingMarks();
}
